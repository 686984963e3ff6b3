#pragma once
// Shows the manuals shipped with the application in the file manager; when the folder is
// missing, says so in a warning.

void OpenManualsFolder();
