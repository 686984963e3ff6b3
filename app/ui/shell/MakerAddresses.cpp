/*
 * Returns the addresses compiled in through build macros, which must expand to string literals.
 */
#include "MakerAddresses.h"

QString MakerAddresses::WebSite() { return QStringLiteral(PONTREL_WEBSITE_ADDRESS); }
QString MakerAddresses::ContactPage() { return QStringLiteral(PONTREL_CONTACT_ADDRESS); }
QString MakerAddresses::UpdateEndpoint() { return QStringLiteral(PONTREL_UPDATE_ENDPOINT); }
