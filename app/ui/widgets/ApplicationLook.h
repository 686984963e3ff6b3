#pragma once
// The application's one look: the main page is dark, as the surface is, and so is every other
// window, menu and alert, on every desktop: one palette and one style.

#include <QPalette>

class ApplicationLook {
 public:
  static QPalette Palette();
  // Gives the running application the style and the palette; every widget, made before or
  // after, takes them.
  static void Apply();
};
