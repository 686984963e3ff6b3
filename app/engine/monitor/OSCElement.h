#pragma once
// The kind of every monitor entry, for OSC addresses and MQTT topics alike.

#include "Element.h"

class OSCElement : public Element {
 public:
  using Element::Element;
};
