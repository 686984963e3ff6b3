#pragma once
// The maker's web addresses, build settings (CMake cache variables PONTREL_WEBSITE_ADDRESS and
// PONTREL_CONTACT_ADDRESS).

#include <QString>

namespace MakerAddresses {
QString WebSite();
QString ContactPage();
}  // namespace MakerAddresses

namespace MakerAddresses {
// Scheme, host and port of the update check (PONTREL_UPDATE_ENDPOINT); https by default.
QString UpdateEndpoint();
}  // namespace MakerAddresses
