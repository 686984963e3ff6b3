#pragma once
// What the engine does to the main page: the page implements it, tests record it. Every call
// comes on the main thread.

#include "KeyElementPontrel.h"

class PageView {
 public:
  virtual ~PageView() = default;

  // Closes the dialog window that is open over the page, if any. Called whenever the current
  // preset changes or the surface goes, so nothing open still acts on the preset left.
  virtual void CloseCurrentDialog() = 0;
  virtual void SetToolbarButtonsEnabled(bool enabled) = 0;
  // The overlay that covers the page while no surface is connected.
  virtual void ShowOverlay(bool show) = 0;
  // Rebuilds the preset menu from the surface's presets.
  virtual void RefreshPresetCombo() = 0;
  // Selects the key table's content by its tag (44: the transport keys).
  virtual void SelectTableContent(int tag) = 0;
  // The key table shows these keys from now on and reloads its rows.
  virtual void ShowTableKeys(const KeyElementList& keys) = 0;
  // on: the key table with its search field and unit selector; off: the text that says the
  // surface is not in Pontrel mode.
  virtual void ShowPontrelModeViews(bool on) = 0;
  // Marks the status panel (connection, OSC and MQTT indicators) for redrawing.
  virtual void SetStatusPanelNeedsDisplay() = 0;
};
