#pragma once
// The maker's web addresses, build settings (CMake cache variables PONTREL_WEBSITE_ADDRESS and
// PONTREL_CONTACT_ADDRESS).

#include <QString>

namespace MakerAddresses {
QString WebSite();
QString ContactPage();
}  // namespace MakerAddresses
