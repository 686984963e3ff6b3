/*
 * Turns a preset into compact XML text and applies a parsed document back to a preset. The writer
 * leaves out elements and displays that are at their defaults, which works because Read resets the
 * preset before it applies anything. Read looks for overlong texts first, then takes the settings
 * from the root's attributes, then each element entry through ParseEntry and Apply, and last the
 * display texts. A malformed setting or entry costs only itself, while an overlong text refuses
 * the whole document.
 */
#include "PresetXML.h"

#include "NumberText.h"
#include "OLEDDisplay.h"

#include <cmath>
#include <initializer_list>
#include <unordered_map>

#ifndef PONTREL_VERSION
#error "PONTREL_VERSION must name the application's version"
#endif

// A text field written by hand as one CDATA section reads.
static_assert(kXMLMaxSectionLength >= PresetXML::kMaxTextLength);

namespace {

// The names of the document; writer and reader share them.
const QString kRoot = QStringLiteral("Preset");
// Read looks at neither this attribute nor PontrelVersion; both are only written.
const QString kDev = QStringLiteral("Dev");
const QString kVirtualLayer = QStringLiteral("VEAMOn");
const QString kStaticText = QStringLiteral("STActive");
const QString kOSCEnabled = QStringLiteral("OSCEnabled");
const QString kOSCReceivePort = QStringLiteral("OSCReceivePort");
const QString kOSCSendPort = QStringLiteral("OSCSendPort");
const QString kOSCSendIP = QStringLiteral("OSCSendIP");
const QString kMQTTEnabled = QStringLiteral("MQTTEnabled");
const QString kMQTTPassword = QStringLiteral("MQTTPassword");
const QString kMQTTUser = QStringLiteral("MQTTUser");
const QString kMQTTIP = QStringLiteral("MQTTIP");
const QString kMQTTPort = QStringLiteral("MQTTPort");
const QString kVersion = QStringLiteral("PontrelVersion");
const QString kEles = QStringLiteral("Eles");
const QString kEle = QStringLiteral("Ele");
const QString kExID = QStringLiteral("ExID");
// Used in two places: the element's number within an Ele, and the channel within a Txt.
const QString kID = QStringLiteral("ID");
const QString kElType = QStringLiteral("ElType");
const QString kEAM = QStringLiteral("EAM");
const QString kMode = QStringLiteral("Mode");
const QString kOSCPath = QStringLiteral("OSCPath");
const QString kOSCPathR = QStringLiteral("OSCPathR");
const QString kIgVals = QStringLiteral("IgVals");
const QString kFeedback = QStringLiteral("Feedback");
const QString kTopic = QStringLiteral("MQTTTopic");
const QString kTopicR = QStringLiteral("MQTTTopicR");
const QString kValOn = QStringLiteral("ValOn");
const QString kValOff = QStringLiteral("ValOff");
const QString kValMin = QStringLiteral("ValMin");
const QString kValMax = QStringLiteral("ValMax");
const QString kValRes = QStringLiteral("ValRes");
const QString kMedia = QStringLiteral("Media");
const QString kMedia2 = QStringLiteral("Media2");
const QString kExe = QStringLiteral("Exe");
const QString kTxts = QStringLiteral("Txts");
const QString kTxt = QStringLiteral("Txt");
const QString kNo = QStringLiteral("No");
const QString kLine1 = QStringLiteral("Line1");
const QString kLine2 = QStringLiteral("Line2");

// Serves twice: a resolution equal to it is left out of the file, and Apply puts it in place of
// one below kFinestResolution.
constexpr double kDefaultResolution = 0.00001;
// The element options window refuses anything finer; a file is held to the same rule.
constexpr double kFinestResolution = 1e-11;

// Expects a whole code point, so a surrogate pair has to be joined first: 0xD83D and 0xDE00 are
// each refused here, while 0x1F600, which they form together, passes.
bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Escapes for an attribute value or element text. Tabs and line breaks in attributes, and
// carriage returns anywhere, are written as references: a parser would turn them into blanks
// or line feeds, and the text would not read back the same.
QString Escaped(const QString& text, bool attribute) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A pair is judged as one character, and the index steps past its second half. Left to the
    // test below, each half would count as a lone surrogate and be dropped.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
      if (IsXmlChar(code)) out.append(c).append(text[i + 1]);
      ++i;
      continue;
    }
    if (c.isSurrogate() || !IsXmlChar(c.unicode())) continue;  // forbidden in XML 1.0
    // Each character is looked at once, so the "&" of a reference written here is not escaped a
    // second time.
    switch (c.unicode()) {
      case u'&':
        out += QStringLiteral("&amp;");
        break;
      case u'<':
        out += QStringLiteral("&lt;");
        break;
      case u'>':
        out += QStringLiteral("&gt;");
        break;
      case u'"':
        // Attribute puts its value between double quotes, so only there would a bare quote end the
        // text early.
        out += attribute ? QStringLiteral("&quot;") : QStringLiteral("\"");
        break;
      case u'\r':
        out += QStringLiteral("&#13;");
        break;
      case u'\n':
        out += attribute ? QStringLiteral("&#10;") : QStringLiteral("\n");
        break;
      case u'\t':
        out += attribute ? QStringLiteral("&#9;") : QStringLiteral("\t");
        break;
      default:
        out += c;
    }
  }
  return out;
}

QString BoolText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// Starts with a blank, so calls can follow the root's name and one another directly. Only the
// value is escaped; the name has to be a valid XML name already.
void Attribute(QString& out, const QString& name, const QString& value) {
  out += u' ' + name + QStringLiteral("=\"") + Escaped(value, true) + u'"';
}

// Blanks between the tags are part of the text when it is read back, so no indentation may be
// added there.
void Child(QString& out, const QString& name, const QString& text) {
  out += u'<' + name + u'>' + Escaped(text, false) + QStringLiteral("</") + name + u'>';
}

void Child(QString& out, const QString& name, int value) {
  Child(out, name, QString::number(value));
}

// The optional children of an element's entry, in the order the file gives them; empty when
// the element's assignment is all defaults.
QString OptionalChildren(const KeyElementPontrel& e) {
  QString out;
  // Each test here has to agree with the state ResetToDefaults leaves an element in, because a
  // child left out comes back as that state.
  if (e.OperatingMode() != KeyElementOperatingMode::Off)
    Child(out, kMode, RawValue(e.OperatingMode()));
  if (!e.OSCPath().isEmpty()) Child(out, kOSCPath, e.OSCPath());
  if (!e.OSCPathReceive().isEmpty() && e.OSCPathReceive() != e.OSCPath())
    Child(out, kOSCPathR, e.OSCPathReceive());
  // Written only when true, as Feedback is only when false. The reader takes either value for
  // both, so a file that spells out a default still reads.
  if (e.IgnoreNewValuesWhileTouching) Child(out, kIgVals, BoolText(true));
  if (!e.AcceptsFeedback()) Child(out, kFeedback, BoolText(false));
  if (!e.MQTTTopic().isEmpty()) Child(out, kTopic, e.MQTTTopic());
  if (!e.MQTTTopicReceive().isEmpty() && e.MQTTTopicReceive() != e.MQTTTopic())
    Child(out, kTopicR, e.MQTTTopicReceive());
  if (!e.ValueOnValue.isEmpty()) Child(out, kValOn, e.ValueOnValue);
  if (!e.ValueOffValue.isEmpty()) Child(out, kValOff, e.ValueOffValue);
  // Compared as numbers, so a value that is no number counts as different.
  if (!(e.ValueMin == 0)) Child(out, kValMin, NumberText::FromDouble(e.ValueMin));
  if (!(e.ValueMax == 1)) Child(out, kValMax, NumberText::FromDouble(e.ValueMax));
  if (!(e.ValueResolution == kDefaultResolution))
    Child(out, kValRes, NumberText::FromDouble(e.ValueResolution));
  if (e.MediaKeyProp != MediaKey::None) Child(out, kMedia, RawValue(e.MediaKeyProp));
  if (e.MediaKeySecond != MediaKey::None) Child(out, kMedia2, RawValue(e.MediaKeySecond));
  if (!e.StartProgramPath().isEmpty()) Child(out, kExe, e.StartProgramPath());
  return out;
}

std::optional<int> ParseInt(const QString& text) { return NumberText::ToInt32(text); }

// A decimal number with an optional exponent; hexadecimal, "inf", "nan" and values that
// overflow to infinity are no number here.
std::optional<double> ParseReal(const QString& text) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    const bool allowed =
        (u >= u'0' && u <= u'9') || u == u'.' || u == u'+' || u == u'-' || u == u'e' || u == u'E';
    if (!allowed) return std::nullopt;
  }
  const auto value = NumberText::ToDouble(text);
  // A text such as "1e999" has only allowed characters, so a result that is not finite has to be
  // caught here.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// One "Ele" entry, parsed in full before anything of it is applied, so a malformed entry leaves
// no trace.
struct Entry {
  // Points at the preset's own element rather than a copy, so Apply changes the preset through it.
  KeyElementPontrelPtr element;
  // Here and below, an empty optional means that the entry has no such child, which is different
  // from a child with empty text.
  std::optional<KeyElementOperatingMode> mode;
  std::optional<QString> oscPath, oscPathReceive, topic, topicReceive;
  std::optional<bool> ignoreValues, feedback;
  std::optional<QString> onValue, offValue;
  std::optional<double> min, max, resolution;
  std::optional<MediaKey> media, media2;
  std::optional<QString> program;
};

// The first element of each number, type, unit and layer, so that an entry costs one look-up
// however many controls the catalogue has. All four are bytes.
using KeyIndex = std::unordered_map<quint32, KeyElementPontrelPtr>;

// The id takes the lowest eight bits, then come type, unit and layer: id 5, type 1, unit 2 and
// layer 0 give 5 + 256 + 131072 = 131333. A number above 255 would spill into its neighbour's bits
// and could match another element, so the numbers of a file pass through Byte first.
quint32 KeyOf(int id, int type, int unit, int layer) {
  return static_cast<quint32>(id) | static_cast<quint32>(type) << 8 |
         static_cast<quint32>(unit) << 16 | static_cast<quint32>(layer) << 24;
}

KeyIndex IndexOf(const KeyElementList& keysAll) {
  KeyIndex index;
  index.reserve(keysAll.size());
  for (const auto& e : keysAll) {
    // try_emplace leaves a key that is already present alone, which is what lets the first of two
    // equal elements win.
    index.try_emplace(KeyOf(e->ID, RawValue(e->ElementType), e->IDExtension,
                            RawValue(e->EncoderAssignmentModeProp)),
                      e);
  }
  return index;
}

// Reads one of the four numbers that identify an element. 0 and 255 are accepted; -1 and 256 give
// nothing, and ParseEntry then drops the entry.
std::optional<int> Byte(const XMLNode& ele, const QString& name) {
  const auto v = ParseInt(XMLNodeText(XMLChildNode(ele, name)));
  if (!v || *v < 0 || *v > 255) return std::nullopt;
  return v;
}

// An absent child is a success that leaves into empty; the result is false only when parse refuses
// the text of a child that is there. This lets ParseEntry join the calls with && and stop at the
// first malformed child.
template <typename T, typename Parse>
bool Optional(const XMLNode& ele, const QString& name, std::optional<T>& into, Parse parse) {
  const XMLNode* child = XMLChildNode(ele, name);
  if (child == nullptr) return true;
  into = parse(XMLNodeText(child));
  return into.has_value();
}

// Any text is a text field's value; its length was tested before anything was read.
std::optional<QString> AnyText(const QString& text) { return text; }

// A number that names no key ends like a text that is no number: the whole entry is skipped, not
// just this child.
std::optional<MediaKey> ParseMediaKey(const QString& text) {
  const auto raw = ParseInt(text);
  return raw ? MediaKeyFromRaw(*raw) : std::nullopt;
}

std::optional<KeyElementOperatingMode> ParseMode(const QString& text) {
  const auto raw = ParseInt(text);
  return raw ? KeyElementOperatingModeFromRaw(*raw) : std::nullopt;
}

std::optional<Entry> ParseEntry(const XMLNode& ele, const KeyIndex& keys) {
  const auto id = Byte(ele, kID);
  const auto unit = Byte(ele, kExID);
  const auto type = Byte(ele, kElType);
  const auto layer = Byte(ele, kEAM);
  // All four are required, since the same number can occur with another type, unit or layer, and a
  // guess could change the wrong element.
  if (!id || !unit || !type || !layer) return std::nullopt;
  const auto found = keys.find(KeyOf(*id, *type, *unit, *layer));
  if (found == keys.end()) return std::nullopt;
  Entry e;
  e.element = found->second;
  // The chain stops at the first child that fails. What e has gathered by then is dropped with it,
  // and the element has not been written to.
  const bool ok =
      Optional(ele, kMode, e.mode, ParseMode) && Optional(ele, kOSCPath, e.oscPath, AnyText) &&
      Optional(ele, kOSCPathR, e.oscPathReceive, AnyText) &&
      Optional(ele, kTopic, e.topic, AnyText) && Optional(ele, kTopicR, e.topicReceive, AnyText) &&
      Optional(ele, kIgVals, e.ignoreValues, PresetXML::ParseBool) &&
      Optional(ele, kFeedback, e.feedback, PresetXML::ParseBool) &&
      Optional(ele, kValOn, e.onValue, AnyText) && Optional(ele, kValOff, e.offValue, AnyText) &&
      Optional(ele, kValMin, e.min, ParseReal) && Optional(ele, kValMax, e.max, ParseReal) &&
      Optional(ele, kValRes, e.resolution, ParseReal) &&
      Optional(ele, kMedia, e.media, ParseMediaKey) &&
      Optional(ele, kMedia2, e.media2, ParseMediaKey) && Optional(ele, kExe, e.program, AnyText);
  if (!ok) return std::nullopt;
  return e;
}

// Runs on an entry that ParseEntry accepted, so the element is set and each value present has
// parsed. Values the entry lacks are left as they are, so two entries for one element merge, and
// the later one wins where both give a value.
void Apply(const Entry& entry) {
  KeyElementPontrel& e = *entry.element;
  if (entry.mode) e.SetOperatingMode(*entry.mode);
  if (entry.oscPath) e.SetOSCPath(*entry.oscPath);
  if (entry.oscPathReceive) e.SetOSCPathReceive(*entry.oscPathReceive);
  if (entry.topic) e.SetMQTTTopic(*entry.topic);
  if (entry.topicReceive) e.SetMQTTTopicReceive(*entry.topicReceive);
  if (entry.ignoreValues) e.IgnoreNewValuesWhileTouching = *entry.ignoreValues;
  if (entry.feedback) e.SetAcceptsFeedback(*entry.feedback);
  if (entry.onValue) e.ValueOnValue = *entry.onValue;
  if (entry.offValue) e.ValueOffValue = *entry.offValue;
  if (entry.min) e.ValueMin = *entry.min;
  if (entry.max) e.ValueMax = *entry.max;
  // 0.01 is kept, while 0, -1 and 1e-12 all become 0.00001.
  if (entry.resolution) {
    // A resolution of zero, a negative one or one finer than the window allows would make every
    // computed value "nan".
    e.ValueResolution =
        *entry.resolution >= kFinestResolution ? *entry.resolution : kDefaultResolution;
  }
  if (entry.media) e.MediaKeyProp = *entry.media;
  if (entry.media2) e.MediaKeySecond = *entry.media2;
  if (entry.program) e.SetStartProgramPath(*entry.program);
}

// A missing attribute, or one that is neither "true" nor "false", leaves into as the reset made
// it.
void ReadBool(const std::vector<const XMLNode*>& root, const QString& name, bool& into) {
  if (const auto v = XMLAttributeNode(root, name)) {
    if (const auto b = PresetXML::ParseBool(*v)) into = *b;
  }
}

// Stored as read, whatever its range: the endpoints and the connections window test it where
// it is used, and the next save writes back what the user wrote.
void ReadPort(const std::vector<const XMLNode*>& root, const QString& name, int& into) {
  if (const auto v = XMLAttributeNode(root, name)) {
    // 70000 is stored, while a text that gives no 32-bit number leaves the port at its default.
    if (const auto i = ParseInt(*v)) into = *i;
  }
}

void ReadText(const std::vector<const XMLNode*>& root, const QString& name, QString& into) {
  // An attribute that is present but empty counts as given and replaces the default with empty
  // text.
  if (const auto v = XMLAttributeNode(root, name)) into = *v;
}

// The first text field the reader would take that is longer than any editor makes it, named.
// Skipping its entry or display, or ignoring its attribute, would let the next save write the file
// without what the user wrote, so a document with one is not read at all.
std::optional<QString> OverlongText(const std::vector<const XMLNode*>& root) {
  // Counts UTF-16 units, so a character written as a surrogate pair counts twice. A text of 32767
  // units passes, one of 32768 does not.
  const auto overlong = [](qsizetype length) { return length > PresetXML::kMaxTextLength; };
  // The four attributes Read stores as text. A new text setting has to be added here too, or its
  // length goes untested.
  for (const QString* name : {&kOSCSendIP, &kMQTTUser, &kMQTTIP, &kMQTTPassword}) {
    if (overlong(XMLNodeText(XMLAttributeNode(root, *name)).size())) return *name;
  }
  // The attribute look-ups above cope with an empty list, but root.front() below needs at least
  // one node.
  if (root.empty()) return std::nullopt;
  const auto inList = [&](const QString& list,
                          std::initializer_list<const QString*> names) -> std::optional<QString> {
    const XMLNode* parent = XMLChildNode(*root.front(), list);
    if (parent == nullptr) return std::nullopt;
    // Children are tested whatever their own name, because Read also walks these lists without
    // asking for Ele or Txt. Of several fields with one name only the first is measured, the one
    // XMLChildNode gives the parsers as well.
    for (const XMLNode& entry : parent->children) {
      for (const QString* name : names) {
        if (overlong(XMLNodeText(XMLChildNode(entry, *name)).size())) return *name;
      }
    }
    return std::nullopt;
  };
  if (auto name =
          inList(kEles, {&kOSCPath, &kOSCPathR, &kTopic, &kTopicR, &kValOn, &kValOff, &kExe})) {
    return name;
  }
  return inList(kTxts, {&kLine1, &kLine2});
}

// Builds a display from one entry, or gives null for an entry it cannot use; Read then adds
// nothing and does not count it in skippedEntries.
std::shared_ptr<OLEDDisplay> ParseText(const XMLNode& txt) {
  const XMLNode* idNode = XMLChildNode(txt, kID);
  if (idNode == nullptr) return nullptr;
  const auto id = ParseInt(XMLNodeText(idNode));
  // Channels are 1 to 64; any other number would index past the surface's displays.
  if (!id || *id < 1 || *id > 64) return nullptr;
  const XMLNode* noNode = XMLChildNode(txt, kNo);
  const XMLNode* line1 = XMLChildNode(txt, kLine1);
  const XMLNode* line2 = XMLChildNode(txt, kLine2);
  std::optional<int> trackNo;
  if (noNode != nullptr) {
    trackNo = ParseInt(XMLNodeText(noNode));
    // The track number may be missing, but one that is there and does not parse spoils the entry,
    // its text lines included.
    if (!trackNo) return nullptr;
  }
  // A channel alone gives the display nothing to show, so no object is made for it.
  if (noNode == nullptr && line1 == nullptr && line2 == nullptr) return nullptr;
  auto display = std::make_shared<OLEDDisplay>();
  // Channels count from 1, ExNo and No from 0, with eight channels to a unit: channel 1 gives 0
  // and 0, channel 10 gives 1 and 1, channel 64 gives 7 and 7.
  display->SetExNo((*id - 1) / 8);
  display->SetNo((*id - 1) % 8);
  if (trackNo) display->Set_TrackNo(*trackNo);
  if (line1 != nullptr) display->Set_TextLineTop(XMLNodeText(line1));
  if (line2 != nullptr) display->Set_TextLineBottom(XMLNodeText(line2));
  return display;
}

}  // namespace

QString PresetXML::Write(const PresetElementPontrel& preset) {
  // The order of attributes and children is part of the result: a save compares this text with the
  // earlier one, so moving a line here would make an unchanged preset look changed. The reader
  // finds everything by name and does not depend on the order.
  QString out = u'<' + kRoot;
  Attribute(out, kDev, kDevice);
  Attribute(out, kVirtualLayer, BoolText(preset.VirtualEncoderAssignmentModeOn));
  Attribute(out, kStaticText, BoolText(preset.StaticTextActive));
  Attribute(out, kOSCEnabled, BoolText(preset.OSCEnabled));
  Attribute(out, kOSCReceivePort, QString::number(preset.OSCReceivePort));
  Attribute(out, kOSCSendPort, QString::number(preset.OSCSendPort));
  Attribute(out, kOSCSendIP, preset.OSCSendIP);
  Attribute(out, kMQTTEnabled, BoolText(preset.MQTTEnabled));
  Attribute(out, kMQTTUser, preset.MQTTUser);
  Attribute(out, kMQTTIP, preset.MQTTIP);
  Attribute(out, kMQTTPort, QString::number(preset.MQTTPort));
  Attribute(out, kVersion, QStringLiteral(PONTREL_VERSION));
  out += u'>';

  // Gathered apart from out, so that a list without entries can be written as a single empty tag.
  QString eles;
  for (const auto& e : preset.KeysAll) {
    // Group headers are rows of the key table, not controls; nothing assigns them.
    if (e->isGroup) continue;
    const QString optional = OptionalChildren(*e);
    // Tested before the identifying numbers are written, as those alone would make an entry that
    // assigns nothing.
    if (optional.isEmpty()) continue;
    eles += u'<' + kEle + u'>';
    Child(eles, kExID, e->IDExtension);
    Child(eles, kID, e->ID);
    Child(eles, kElType, RawValue(e->ElementType));
    Child(eles, kEAM, RawValue(e->EncoderAssignmentModeProp));
    eles += optional + QStringLiteral("</") + kEle + u'>';
  }
  out += eles.isEmpty() ? u'<' + kEles + QStringLiteral("/>")
                        : u'<' + kEles + u'>' + eles + QStringLiteral("</") + kEles + u'>';

  QString txts;
  for (const auto& d : preset.StaticDisplayText) {
    const QString top = d->TextLineTop();
    const QString bottom = d->TextLineBottom();
    // Channel 5 showing track 5 with both lines empty gets no entry; with track 6, or with any
    // text, it gets one.
    if (d->TrackNo() == d->ChannelNo() && top.isEmpty() && bottom.isEmpty()) continue;
    txts += u'<' + kTxt + u'>';
    Child(txts, kID, d->ChannelNo());
    Child(txts, kNo, d->TrackNo());
    if (!top.isEmpty()) Child(txts, kLine1, top);
    if (!bottom.isEmpty()) Child(txts, kLine2, bottom);
    txts += QStringLiteral("</") + kTxt + u'>';
  }
  // Written even when there are no entries, because Read clears the preset's displays only if it
  // finds this tag.
  out += txts.isEmpty() ? u'<' + kTxts + QStringLiteral("/>")
                        : u'<' + kTxts + u'>' + txts + QStringLiteral("</") + kTxts + u'>';
  out += QStringLiteral("</") + kRoot + u'>';
  return out;
}

// Worth asking before Read: without a Preset root, Read still resets the preset and reports
// neither a refusal nor a skipped entry.
bool PresetXML::HoldsPreset(const XMLNodeList& document) {
  return !XMLNodesNamed(document, kRoot).empty();
}

PresetXML::ReadResult PresetXML::Read(const XMLNodeList& document, PresetElementPontrel& preset) {
  ReadResult result;
  const auto root = XMLNodesNamed(document, kRoot);
  // Has to come before the reset, since a refusal must not cost the preset what it holds.
  if (const auto name = OverlongText(root)) {
    result.refused = QStringLiteral("%1 longer than %2 characters").arg(*name).arg(kMaxTextLength);
    return result;
  }
  preset.ResetToDefaults();
  ReadBool(root, kVirtualLayer, preset.VirtualEncoderAssignmentModeOn);
  ReadBool(root, kStaticText, preset.StaticTextActive);
  ReadBool(root, kOSCEnabled, preset.OSCEnabled);
  ReadPort(root, kOSCReceivePort, preset.OSCReceivePort);
  ReadPort(root, kOSCSendPort, preset.OSCSendPort);
  ReadText(root, kOSCSendIP, preset.OSCSendIP);
  ReadBool(root, kMQTTEnabled, preset.MQTTEnabled);
  // The result carries the password as well, so the caller can tell a file that gives one, even an
  // empty one, from a file without the attribute, and can pass it on to the credential store.
  if (const auto password = XMLAttributeNode(root, kMQTTPassword)) {
    preset.MQTTPassword = *password;
    result.password = *password;
  }
  ReadText(root, kMQTTUser, preset.MQTTUser);
  ReadText(root, kMQTTIP, preset.MQTTIP);
  ReadPort(root, kMQTTPort, preset.MQTTPort);
  if (root.empty()) return result;

  // An entry that cannot be applied is skipped rather than ending the reading: the next save
  // would otherwise write the preset without every assignment after it.
  if (const XMLNode* eles = XMLChildNode(*root.front(), kEles)) {
    // Built once for all entries, and after the reset, so that its pointers lead to the elements
    // the preset holds now.
    const KeyIndex keys = IndexOf(preset.KeysAll);
    for (const XMLNode& ele : eles->children) {
      if (const auto entry = ParseEntry(ele, keys)) {
        Apply(*entry);
      } else {
        ++result.skippedEntries;
      }
    }
  }

  if (const XMLNode* txts = XMLChildNode(*root.front(), kTxts)) {
    // From here the list holds just the displays the document names, in its order; two entries for
    // one channel give two displays.
    preset.StaticDisplayText.clear();
    for (const XMLNode& txt : txts->children) {
      if (auto display = ParseText(txt)) preset.StaticDisplayText.push_back(std::move(display));
    }
  }
  return result;
}

// Gives all matches in the order of the list, unlike the index Read uses, which keeps one element
// for each key. It walks the whole list on each call.
KeyElementList PresetXML::FindKeyInPreset(const KeyElementList& list, int id, int type, int unit,
                                          int layer) {
  KeyElementList found;
  // The codes become enum values first, so one that names no type or layer ends the search before
  // the list is walked.
  const auto elementType = KeyElementTypeFromRaw(type);
  const auto encoderLayer = EncoderAssignmentModeFromRaw(layer);
  if (!elementType || !encoderLayer) return found;
  for (const auto& e : list) {
    if (e->ID == id && e->ElementType == *elementType && e->IDExtension == unit &&
        e->EncoderAssignmentModeProp == *encoderLayer) {
      found.push_back(e);
    }
  }
  return found;
}

// Takes exactly the two spellings BoolText writes. "True", "1" or an empty text give nothing,
// which ReadBool passes over but ParseEntry treats as a malformed entry.
std::optional<bool> PresetXML::ParseBool(const QString& text) {
  if (text == QLatin1String("true")) return true;
  if (text == QLatin1String("false")) return false;
  return std::nullopt;
}
