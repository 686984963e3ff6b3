#pragma once
// The application's string tables: texts are looked up by id (qtTrId). English is shipped and
// serves wherever the user's language has no table.

// Call once, after the application object exists.
void InstallTranslations();
