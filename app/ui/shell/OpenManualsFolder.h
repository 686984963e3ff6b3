#pragma once
// Shows the manuals shipped with the application in the file manager; when the folder is
// missing, says so in a warning, and when nothing would show it, says so as any failed open
// does.

void OpenManualsFolder();
