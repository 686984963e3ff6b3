#pragma once
// The default assignment of every control of the larger surface: the builders that fill a
// preset's transport list, its strips 1-8 template list and each fader unit's list with fresh
// elements. The numbers are the surface's MIDI note and controller numbers and must be exact:
// the dispatcher, the preset file and the key table find controls by them.

#include "KeyElementPontrel.h"

class DefaultKeyCatalogue {
 public:
  DefaultKeyCatalogue() = delete;

  // Each empties the list first.
  static void AddTransportKeys(KeyElementList& list);
  static void AddKeys1to8(KeyElementList& list);
  static void AddExtensionKeys(int extension, KeyElementList& list);

  // Each appends one layer's group.
  static void AddKeys1to8Encoders(KeyElementList& list, EncoderAssignmentMode layer);
  static void AddKeys1to8Displays(KeyElementList& list, EncoderAssignmentMode layer);
  static void AddExtensionEncoderKeys(int extension, KeyElementList& list,
                                      EncoderAssignmentMode layer);
  static void AddExtensionDisplayKeys(int extension, KeyElementList& list,
                                      EncoderAssignmentMode layer);
};
