/*
 * Writes the flag at once and queues the event with its own copy of the name, which outlives the
 * caller's string.
 */
#include "SetFlagAndPostChange.h"

#include "MainThread.h"
#include "NotificationCenter.h"
#include "PostToMain.h"

void SetFlagAndPostChange(bool& flag, bool value, const QString& event) {
  AssertMainThread("SetFlagAndPostChange");
  if (flag == value) return;
  flag = value;
  PostToMain([event] { NotificationCenter::Default().Post(event); });
}
