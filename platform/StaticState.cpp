#include "StaticState.h"

std::vector<StaticState::ResetFunction>& StaticState::Registered() {
  // Made on first use: headers register while the program starts, in no set order.
  static std::vector<ResetFunction> resets;
  return resets;
}

bool StaticState::Register(ResetFunction reset) {
  Registered().push_back(reset);
  return true;
}

void StaticState::Reset() {
  for (const ResetFunction reset : Registered())
    reset();
}
