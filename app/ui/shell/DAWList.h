#pragma once
// The application-wide workstation list and its stored form: a JSON array of
// {"PresetID": integer, "ProcessName": string} under the user default "DAWProcessPresetList".
// Main thread only.

#include "ProcessProgramElement.h"
#include "StaticState.h"

#include <QByteArray>

#include <optional>

// The list the scan uses; the options window edits it in place.
ProcessProgramList& lsDAWProcesses();

// The stored list; when it is absent, not a data value or not such an array: one empty entry.
ProcessProgramList LoadDAWList();
void SaveDAWList(const ProcessProgramList& list);
// True while a value is stored that LoadDAWList cannot read and list is still the one empty entry
// it gave in its place: saving that would replace the user's stored value with nothing of
// theirs.
bool IsStandInForUnreadableDAWList(const ProcessProgramList& list);

// Compact JSON, "PresetID" before "ProcessName".
QByteArray EncodeDAWList(const ProcessProgramList& list);
// Strict: both members required with their types, "PresetID" a whole number; anything else
// makes the whole array unreadable.
std::optional<ProcessProgramList> DecodeDAWList(const QByteArray& json);

// An empty workstation list, as at start, for StaticState::Reset().
inline const bool kDAWListRegistered = StaticState::Register([] { lsDAWProcesses().clear(); });
