#include "PellixE.h"

#include "PellixConsts.h"

#include <array>

namespace {

// The keys of the test mode: rows Right, Left and LowerRight of PellixConsts' key table.
constexpr std::array<TalvexF::KeyToggle, 3> kRowToggles{
    &TalvexF::ToggleKnobsRight, &TalvexF::ToggleKnobsLeft, &TalvexF::ToggleKnobsLowerRight};

// A fader unit of the Pellix has no encoders to step.
constexpr TalvexF::SurfaceMidi kSurfaceMidi{.firstTouchNote = PellixConsts::IDKnobFaderTouch[0],
                                            .pressed = PellixConsts::KeyStatePressed,
                                            .keys = PellixConsts::IDKnobFader,
                                            .keyLeds = PellixConsts::IDLedFader,
                                            .rowToggles = kRowToggles,
                                            .pitchBendMin = 0,
                                            .steppedEncoders = {}};

}  // namespace

PellixE::PellixE(Talvex* main, int id) : TalvexF(main, id) { ObserveSurfaceMidi(kSurfaceMidi); }
