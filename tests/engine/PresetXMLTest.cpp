#include "FullestPreset.h"
#include "NumberText.h"
#include "OLEDDisplay.h"
#include "PresetXML.h"
#include "QStringPrinter.h"

#include <QFile>
#include <QStringConverter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>

namespace {

QString Fixture(const QString& name) {
  QFile f(QStringLiteral(PONTREL_TEST_DATA_DIR "/") + name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(f.readAll());
  // The files end in a line break for the editor's sake; the document is one line.
  if (text.endsWith(u'\n')) text.chop(1);
  return text.replace(QStringLiteral("@VERSION@"), QStringLiteral(PONTREL_VERSION));
}

KeyElementPontrelPtr Find(const PresetElementPontrel& p, int unit, int id, KeyElementType type,
                          EncoderAssignmentMode layer = EncoderAssignmentMode::None) {
  const auto found =
      PresetXML::FindKeyInPreset(p.KeysAll, id, RawValue(type), unit, RawValue(layer));
  return found.empty() ? nullptr : found.front();
}

std::shared_ptr<OLEDDisplay> Display(int unit, int no, int trackNo, const QString& top = {},
                                     const QString& bottom = {}) {
  auto d = std::make_shared<OLEDDisplay>();
  d->SetExNo(unit);
  d->SetNo(no);
  d->Set_TrackNo(trackNo);
  d->Set_TextLineTop(top);
  d->Set_TextLineBottom(bottom);
  return d;
}

// Parses text and applies it to a fresh preset.
PresetXML::ReadResult ReadInto(const QString& text, PresetElementPontrel& preset) {
  QString error;
  const auto doc = XMLDocumentFromData(text.toUtf8(), &error);
  EXPECT_TRUE(doc.has_value()) << error.toStdString() << "\n" << text.toStdString();
  if (!doc) return {};
  return PresetXML::Read(*doc, preset);
}

QString Document(const QString& eles, const QString& txts = QStringLiteral("<Txts/>"),
                 const QString& attributes = {}) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Preset Dev=\"Orvane\"") +
         attributes + u'>' + eles + txts + QStringLiteral("</Preset>");
}

// The "Eles" part of a preset's document.
QString ElesOf(const PresetElementPontrel& p) {
  const QString text = PresetXML::Write(p);
  const auto from = text.indexOf(QStringLiteral("<Eles"));
  const auto to = text.indexOf(QStringLiteral("<Txts"));
  return text.mid(from, to - from);
}

// A preset with every kind of assignment the file knows.
void AssignEverything(PresetElementPontrel& p) {
  p.VirtualEncoderAssignmentModeOn = true;
  p.StaticTextActive = true;
  p.OSCEnabled = false;
  p.OSCReceivePort = 9000;
  p.OSCSendPort = 9001;
  p.OSCSendIP = QStringLiteral("192.168.1.5");
  p.MQTTEnabled = true;
  p.MQTTUser = QStringLiteral("ann & \"bob\"\t<x>");
  p.MQTTIP = QStringLiteral("::1");
  p.MQTTPort = 1884;
  p.MQTTPassword = QStringLiteral("s3cret");

  auto stop = Find(p, 0, 71, KeyElementType::Knob);
  stop->SetOperatingMode(KeyElementOperatingMode::OSC);
  stop->SetOSCPath(QStringLiteral("/stop"));
  stop->SetOSCPathReceive(QStringLiteral("/stop"));  // same as the send path: not written
  stop->ValueOnValue = QStringLiteral("1");
  stop->ValueOffValue = QStringLiteral("0");
  stop->IgnoreNewValuesWhileTouching = true;

  auto play = Find(p, 0, 76, KeyElementType::Knob);
  play->SetOperatingMode(KeyElementOperatingMode::Media);
  play->MediaKeyProp = MediaKey::MediaPlayPause;

  auto modePan = Find(p, 0, 64, KeyElementType::Knob);
  modePan->SetOperatingMode(KeyElementOperatingMode::Virtual);

  auto fader = Find(p, 3, 10, KeyElementType::Fader);
  fader->SetOperatingMode(KeyElementOperatingMode::MQTT);
  fader->SetMQTTTopic(QStringLiteral("fader/3"));
  fader->SetMQTTTopicReceive(QStringLiteral("fader/3/set"));
  fader->ValueMin = -1;
  fader->ValueMax = 100;
  fader->ValueResolution = 0.001;
  fader->SetAcceptsFeedback(false);

  auto panEncoder = Find(p, 0, 20, KeyElementType::Encoder, EncoderAssignmentMode::Pan);
  panEncoder->SetOperatingMode(KeyElementOperatingMode::Media);
  panEncoder->MediaKeyProp = MediaKey::VolumeDown;
  panEncoder->MediaKeySecond = MediaKey::VolumeUp;

  auto templateFader = Find(p, 88, 8, KeyElementType::Fader);
  templateFader->SetOperatingMode(KeyElementOperatingMode::Start);
  templateFader->SetStartProgramPath(QStringLiteral("/usr/bin/true <&>"));

  Find(p, 1, 9, KeyElementType::Knob)->SetAcceptsFeedback(false);
  Find(p, 2, 21, KeyElementType::Encoder)->ValueMax = 100;
  auto osc = Find(p, 7, 27, KeyElementType::Encoder);
  osc->SetOSCPath(QStringLiteral("/out"));
  osc->SetOSCPathReceive(QStringLiteral("/in"));

  p.StaticDisplayText = {
      Display(0, 0, 1),  // track number of its channel and no text: not written
      Display(1, 1, 0),
      Display(7, 7, 64, QStringLiteral("Kick"), QStringLiteral("Snare\r\n")),
  };
}

TEST(PresetXML, ResetPresetWritesEveryAttributeAndEmptyLists) {
  PresetElementPontrel p;
  EXPECT_EQ(PresetXML::Write(p), Fixture(QStringLiteral("reset.xml")));
}

TEST(PresetXML, EveryKindOfAssignmentWritesTheGoldenFileAndReadsBackToIt) {
  PresetElementPontrel p;
  AssignEverything(p);
  const QString golden = Fixture(QStringLiteral("everything.xml"));
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(PresetXML::Write(p), golden);
  EXPECT_FALSE(golden.contains(QStringLiteral("s3cret")));

  PresetElementPontrel again;
  const auto result = ReadInto(PresetXML::kDeclaration + golden, again);
  EXPECT_EQ(result.skippedEntries, 0);
  EXPECT_FALSE(result.password.has_value());
  EXPECT_EQ(PresetXML::Write(again), golden);
  EXPECT_EQ(again.MQTTUser, p.MQTTUser);
  ASSERT_EQ(again.StaticDisplayText.size(), 2u);
  EXPECT_EQ(again.StaticDisplayText[1]->TextLineBottom(), "Snare\r\n");
  EXPECT_EQ(Find(again, 88, 8, KeyElementType::Fader)->StartProgramPath(), "/usr/bin/true <&>");
}

// Every persisted field of every element, with values drawn from awkward pools, survives
// writing and reading; the text written from the read preset is the same text.
TEST(PresetXML, VariedAssignmentsRoundTrip) {
  const QString texts[] = {QString(),
                           QStringLiteral("/a/b"),
                           QStringLiteral("ü α 😀"),
                           QStringLiteral(" lead and trail "),
                           QStringLiteral("a&b<c>\"d\"'e'"),
                           QStringLiteral("tab\tnew\nline\r\nend"),
                           QStringLiteral("]]>")};
  const double reals[] = {0, 1, -2.5, 1e-7, 123456.789, 1e300, 0.1, 0.00001};
  const MediaKey keys[] = {MediaKey::None, MediaKey::F12, MediaKey::Enter, MediaKey::Sleep};
  std::mt19937 rng(17);
  auto pick = [&rng](const auto& pool) { return pool[rng() % std::size(pool)]; };

  PresetElementPontrel p;
  for (const auto& e : p.KeysAll) {
    if (e->isGroup || rng() % 3 != 0) continue;
    e->SetOperatingMode(static_cast<KeyElementOperatingMode>(rng() % 6));
    e->SetOSCPath(pick(texts));
    e->SetOSCPathReceive(pick(texts));
    e->SetMQTTTopic(pick(texts));
    e->SetMQTTTopicReceive(pick(texts));
    e->SetStartProgramPath(pick(texts));
    e->ValueOnValue = pick(texts);
    e->ValueOffValue = pick(texts);
    e->IgnoreNewValuesWhileTouching = rng() % 2;
    e->SetAcceptsFeedback(rng() % 2);
    e->ValueMin = pick(reals);
    e->ValueMax = pick(reals);
    const double resolution = pick(reals);
    e->ValueResolution = resolution > 0 ? resolution : 0.5;
    e->MediaKeyProp = pick(keys);
    e->MediaKeySecond = pick(keys);
  }
  p.StaticDisplayText = {Display(0, 3, -7, pick(texts)), Display(5, 0, 40),
                         Display(2, 2, 19, QString(), pick(texts))};
  p.MQTTUser = pick(texts);
  p.OSCSendIP = pick(texts);
  p.OSCReceivePort = 65535;

  const QString written = PresetXML::Write(p);
  PresetElementPontrel read;
  ASSERT_EQ(ReadInto(PresetXML::kDeclaration + written, read).skippedEntries, 0);
  EXPECT_EQ(PresetXML::Write(read), written);
  ASSERT_EQ(read.KeysAll.size(), p.KeysAll.size());
  for (std::size_t i = 0; i < p.KeysAll.size(); ++i) {
    const auto& a = *p.KeysAll[i];
    const auto& b = *read.KeysAll[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(a.OperatingMode(), b.OperatingMode());
    EXPECT_EQ(a.OSCPath(), b.OSCPath());
    // An empty receive path or one equal to the send path is not kept apart from the send path.
    if (a.OSCPathReceive() != a.OSCPath()) {
      EXPECT_EQ(a.OSCPathReceive(), b.OSCPathReceive());
    }
    EXPECT_EQ(a.MQTTTopic(), b.MQTTTopic());
    if (a.MQTTTopicReceive() != a.MQTTTopic()) {
      EXPECT_EQ(a.MQTTTopicReceive(), b.MQTTTopicReceive());
    }
    EXPECT_EQ(a.StartProgramPath(), b.StartProgramPath());
    EXPECT_EQ(a.ValueOnValue, b.ValueOnValue);
    EXPECT_EQ(a.ValueOffValue, b.ValueOffValue);
    EXPECT_EQ(a.IgnoreNewValuesWhileTouching, b.IgnoreNewValuesWhileTouching);
    EXPECT_EQ(a.AcceptsFeedback(), b.AcceptsFeedback());
    EXPECT_EQ(a.ValueMin, b.ValueMin);
    EXPECT_EQ(a.ValueMax, b.ValueMax);
    EXPECT_EQ(a.ValueResolution, b.ValueResolution);
    EXPECT_EQ(a.MediaKeyProp, b.MediaKeyProp);
    EXPECT_EQ(a.MediaKeySecond, b.MediaKeySecond);
  }
  ASSERT_EQ(read.StaticDisplayText.size(), 3u);
  EXPECT_EQ(read.StaticDisplayText[0]->ChannelNo(), 4);
  EXPECT_EQ(read.StaticDisplayText[0]->TrackNo(), -7);
  EXPECT_EQ(read.StaticDisplayText[1]->ChannelNo(), 41);
  EXPECT_EQ(read.MQTTUser, p.MQTTUser);
  EXPECT_EQ(read.OSCSendIP, p.OSCSendIP);
  EXPECT_EQ(read.OSCReceivePort, 65535);
}

// Every element assigned in every field and every display given two lines: the largest preset
// this program writes is read back whole.
TEST(PresetXML, TheFullestPresetReadsBackWhole) {
  PresetElementPontrel p;
  MakeFullest(p);
  const QString written = PresetXML::Write(p);
  PresetElementPontrel read;
  ASSERT_EQ(ReadInto(PresetXML::kDeclaration + written, read).skippedEntries, 0);
  EXPECT_EQ(PresetXML::Write(read), written);
}

TEST(PresetXML, SingleChangesWriteOnlyTheirChild) {
  const QString head =
      QStringLiteral("<Eles><Ele><ExID>0</ExID><ID>71</ID><ElType>0</ElType><EAM>0</EAM>");
  const QString tail = QStringLiteral("</Ele></Eles>");
  struct Case {
    const char* name;
    std::function<void(KeyElementPontrel&)> change;
    QString children;  // empty: no entry at all
  };
  const Case cases[] = {
      {"feedback off", [](auto& e) { e.SetAcceptsFeedback(false); },
       QStringLiteral("<Feedback>false</Feedback>")},
      {"whole maximum", [](auto& e) { e.ValueMax = 100; },
       QStringLiteral("<ValMax>100.0</ValMax>")},
      {"resolution", [](auto& e) { e.ValueResolution = 0.001; },
       QStringLiteral("<ValRes>0.001</ValRes>")},
      {"default resolution", [](auto& e) { e.ValueResolution = 0.00001; }, QString()},
      {"tiny minimum", [](auto& e) { e.ValueMin = 0.00001; },
       QStringLiteral("<ValMin>1e-05</ValMin>")},
      {"same receive path",
       [](auto& e) {
         e.SetOSCPath(QStringLiteral("/x"));
         e.SetOSCPathReceive(QStringLiteral("/x"));
       },
       QStringLiteral("<OSCPath>/x</OSCPath>")},
      {"same receive topic",
       [](auto& e) {
         e.SetMQTTTopic(QStringLiteral("t"));
         e.SetMQTTTopicReceive(QStringLiteral("t"));
       },
       QStringLiteral("<MQTTTopic>t</MQTTTopic>")},
      {"receive path alone", [](auto& e) { e.SetOSCPathReceive(QStringLiteral("/r")); },
       QStringLiteral("<OSCPathR>/r</OSCPathR>")},
      {"forbidden characters",
       [](auto& e) {
         e.SetOSCPath(QStringLiteral("/a") + QChar(0x01) + QChar(0xD800) + QStringLiteral("b") +
                      QChar(0xFFFE));
       },
       QStringLiteral("<OSCPath>/ab</OSCPath>")},
      {"not a number", [](auto& e) { e.ValueMin = std::nan(""); },
       QStringLiteral("<ValMin>nan</ValMin>")},
      {"mode off", [](auto& e) { e.SetOperatingMode(KeyElementOperatingMode::Off); }, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PresetElementPontrel p;
    c.change(*Find(p, 0, 71, KeyElementType::Knob));
    const QString expected =
        c.children.isEmpty() ? QStringLiteral("<Eles/>") : head + c.children + tail;
    EXPECT_EQ(ElesOf(p), expected);
  }
}

TEST(PresetXML, StaticTextsWrittenWhenTheyDifferFromTheDisplaysDefaults) {
  PresetElementPontrel p;
  p.StaticDisplayText = {Display(2, 4, 21), Display(2, 4, 0),
                         Display(0, 0, 1, {}, QStringLiteral("b"))};
  const QString text = PresetXML::Write(p);
  EXPECT_TRUE(
      text.contains(QStringLiteral("<Txts><Txt><ID>21</ID><No>0</No></Txt><Txt><ID>1</ID><No>1</"
                                   "No><Line2>b</Line2></Txt></Txts>")))
      << text.toStdString();
}

TEST(PresetXML, ReaderTakesChildrenInAnyOrderAndTheTemplateRows) {
  PresetElementPontrel p;
  ReadInto(Document(QStringLiteral(
               "<Eles><Ele><Exe>/bin/x</Exe><EAM>0</EAM><Mode>3</Mode><ElType>2</ElType>"
               "<ID>8</ID><ExID>88</ExID></Ele></Eles>")),
           p);
  const auto e = Find(p, 88, 8, KeyElementType::Fader);
  EXPECT_TRUE(e->Is1to8());
  EXPECT_EQ(e->OperatingMode(), KeyElementOperatingMode::Start);
  EXPECT_EQ(e->StartProgramPath(), "/bin/x");
}

TEST(PresetXML, MissingTxtsKeepsStaticTextsAndAnEmptyOneClearsThem) {
  PresetElementPontrel p;
  p.StaticDisplayText = {Display(0, 0, 5)};
  ReadInto(Document(QStringLiteral("<Eles/>"), QString()), p);
  EXPECT_EQ(p.StaticDisplayText.size(), 1u);
  ReadInto(Document(QStringLiteral("<Eles/>")), p);
  EXPECT_TRUE(p.StaticDisplayText.empty());
}

TEST(PresetXML, APasswordInTheFileIsTakenAndNeverWrittenBack) {
  PresetElementPontrel p;
  const auto result = ReadInto(
      Document(QStringLiteral("<Eles/>"), QStringLiteral("<Txts/>"),
               QStringLiteral(" MQTTEnabled=\"true\" MQTTPassword=\"pa&amp;ss\" MQTTUser=\"u\"")),
      p);
  EXPECT_EQ(result.password, QStringLiteral("pa&ss"));
  EXPECT_EQ(p.MQTTPassword, "pa&ss");
  EXPECT_TRUE(p.MQTTEnabled);
  EXPECT_FALSE(PresetXML::Write(p).contains(QStringLiteral("MQTTPassword")));
}

// One valid entry follows each faulty one: the faulty entry leaves no trace, the valid one and
// the static texts are read.
TEST(PresetXML, FaultyEntriesAreSkippedAndTheRestIsRead) {
  const QString valid = QStringLiteral(
      "<Ele><ExID>0</ExID><ID>76</ID><ElType>0</ElType><EAM>0</EAM><Mode>1</Mode></Ele>");
  const QString id = QStringLiteral("<ExID>0</ExID><ID>71</ID><ElType>0</ElType><EAM>0</EAM>");
  const QString faulty[] = {
      QStringLiteral("<ExID>0</ExID><ID>71</ID><ElType>7</ElType><EAM>0</EAM><Mode>1</Mode>"),
      QStringLiteral("<ExID>0</ExID><ID>71</ID><ElType>0</ElType><EAM>5</EAM><Mode>1</Mode>"),
      QStringLiteral("<ExID>0</ExID><ID>71</ID><ElType>0</ElType><Mode>1</Mode>"),
      QStringLiteral("<ExID>0</ExID><ID>327</ID><ElType>0</ElType><EAM>0</EAM><Mode>1</Mode>"),
      QStringLiteral("<ExID>0</ExID><ID> 71</ID><ElType>0</ElType><EAM>0</EAM><Mode>1</Mode>"),
      QStringLiteral("<ExID>9</ExID><ID>71</ID><ElType>0</ElType><EAM>0</EAM><Mode>1</Mode>"),
      id + QStringLiteral("<OSCPath>/x</OSCPath><Mode>6</Mode>"),
      id + QStringLiteral("<OSCPath>/x</OSCPath><Mode></Mode>"),
      id + QStringLiteral("<OSCPath>/x</OSCPath><Mode>-1</Mode>"),
      id + QStringLiteral("<OSCPath>/x</OSCPath><IgVals>yes</IgVals>"),
      id + QStringLiteral("<OSCPath>/x</OSCPath><Feedback>False</Feedback>"),
      id + QStringLiteral("<OSCPath>/x</OSCPath><ValMin>abc</ValMin>"),
      id + QStringLiteral("<OSCPath>/x</OSCPath><ValMax>nan</ValMax>"),
      id + QStringLiteral("<OSCPath>/x</OSCPath><ValMax>0x10</ValMax>"),
      id + QStringLiteral("<OSCPath>/x</OSCPath><ValMax>1e999</ValMax>"),
      id + QStringLiteral("<OSCPath>/x</OSCPath><Media>113</Media>"),
      id + QStringLiteral("<OSCPath>/x</OSCPath><Media2></Media2>"),
  };
  for (const QString& f : faulty) {
    SCOPED_TRACE(f.toStdString());
    PresetElementPontrel p;
    const auto result =
        ReadInto(Document(QStringLiteral("<Eles><Ele>") + f + QStringLiteral("</Ele>") + valid +
                              QStringLiteral("</Eles>"),
                          QStringLiteral("<Txts><Txt><ID>2</ID><No>9</No></Txt></Txts>")),
                 p);
    EXPECT_EQ(result.skippedEntries, 1);
    EXPECT_EQ(ElesOf(p), QStringLiteral("<Eles>") + valid + QStringLiteral("</Eles>"));
    ASSERT_EQ(p.StaticDisplayText.size(), 1u);
    EXPECT_EQ(p.StaticDisplayText[0]->TrackNo(), 9);
  }
}

TEST(PresetXML, ResolutionThatIsNoUsableStepReadsAsTheDefault) {
  const std::pair<const char*, double> cases[] = {
      {"0", 0.00001}, {"-1", 0.00001}, {"1e-12", 0.00001}, {"1e-11", 1e-11}, {"0.001", 0.001}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    PresetElementPontrel p;
    ReadInto(Document(QStringLiteral("<Eles><Ele><ExID>0</ExID><ID>71</ID><ElType>0</ElType>"
                                     "<EAM>0</EAM><ValRes>%1</ValRes></Ele></Eles>")
                          .arg(QLatin1String(text))),
             p);
    EXPECT_EQ(Find(p, 0, 71, KeyElementType::Knob)->ValueResolution, expected);
  }
}

TEST(PresetXML, MalformedAttributesKeepTheirDefaults) {
  PresetElementPontrel p;
  ReadInto(Document(QStringLiteral("<Eles/>"), QStringLiteral("<Txts/>"),
                    QStringLiteral(" STActive=\"yes\" OSCEnabled=\"false\" OSCReceivePort=\"70x\""
                                   " MQTTPort=\"\" VEAMOn=\"TRUE\"")),
           p);
  EXPECT_FALSE(p.StaticTextActive);
  EXPECT_FALSE(p.OSCEnabled);
  EXPECT_EQ(p.OSCReceivePort, 7000);
  EXPECT_EQ(p.MQTTPort, 1883);
  EXPECT_FALSE(p.VirtualEncoderAssignmentModeOn);
}

// A port is stored as the file gives it and written back so; only a text that is no decimal
// integer of 32 bits keeps the default.
TEST(PresetXML, PortsAreStoredAsReadAndWrittenBack) {
  const PresetElementPontrel defaults;
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"-5", -5},
      {"-1", -1},
      {"0", 0},
      {"65535", 65535},
      {"65536", 65536},
      {"70000", 70000},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"0x1F90", std::nullopt},
      {"8e3", std::nullopt},
      {" 8000", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    PresetElementPontrel p;
    ReadInto(Document(QStringLiteral("<Eles/>"), QStringLiteral("<Txts/>"),
                      QStringLiteral(" OSCReceivePort=\"%1\" OSCSendPort=\"%1\" MQTTPort=\"%1\"")
                          .arg(QLatin1String(text))),
             p);
    EXPECT_EQ(p.OSCReceivePort, expected.value_or(defaults.OSCReceivePort));
    EXPECT_EQ(p.OSCSendPort, expected.value_or(defaults.OSCSendPort));
    EXPECT_EQ(p.MQTTPort, expected.value_or(defaults.MQTTPort));
    if (!expected) continue;
    const QString written = PresetXML::Write(p);
    for (const char* port : {"OSCReceivePort", "OSCSendPort", "MQTTPort"}) {
      EXPECT_TRUE(written.contains(
          QStringLiteral(" %1=\"%2\"").arg(QLatin1String(port), QLatin1String(text))))
          << port;
    }
  }
}

// A text field one character over the bound leaves the preset as it was, nothing of the document
// applied, and names the field; the longest allowed text of every field is read whole.
TEST(PresetXML, AnOverlongTextLeavesThePresetUnreadAndTheLongestAllowedAreRead) {
  const QString longest(PresetXML::kMaxTextLength, u'x');
  const QString overlong = longest + u'y';
  enum class Where { Attribute, Entry, Display };
  // Each field in a document that also sets a port, an entry and a display.
  const auto document = [](const char* name, Where where, const QString& text) {
    const QString field = QLatin1String(name);
    const QString element = u'<' + field + u'>' + text + QStringLiteral("</") + field + u'>';
    const QString attribute = u' ' + field + QStringLiteral("=\"") + text + u'"';
    return Document(
        QStringLiteral("<Eles><Ele><ExID>0</ExID><ID>71</ID><ElType>0</ElType><EAM>0</EAM>"
                       "<Mode>1</Mode>") +
            (where == Where::Entry ? element : QString()) + QStringLiteral("</Ele></Eles>"),
        QStringLiteral("<Txts><Txt><ID>2</ID><No>9</No>") +
            (where == Where::Display ? element : QString()) + QStringLiteral("</Txt></Txts>"),
        QStringLiteral(" OSCReceivePort=\"9100\"") +
            (where == Where::Attribute ? attribute : QString()));
  };
  const std::pair<const char*, Where> fields[] = {
      {"OSCSendIP", Where::Attribute}, {"MQTTIP", Where::Attribute},
      {"MQTTUser", Where::Attribute},  {"MQTTPassword", Where::Attribute},
      {"OSCPath", Where::Entry},       {"OSCPathR", Where::Entry},
      {"MQTTTopic", Where::Entry},     {"MQTTTopicR", Where::Entry},
      {"ValOn", Where::Entry},         {"ValOff", Where::Entry},
      {"Exe", Where::Entry},           {"Line1", Where::Display},
      {"Line2", Where::Display},
  };
  for (const auto& [name, where] : fields) {
    SCOPED_TRACE(name);
    PresetElementPontrel p;
    p.OSCReceivePort = 9000;
    Find(p, 0, 76, KeyElementType::Knob)->SetOSCPath(QStringLiteral("/before"));
    const QString before = PresetXML::Write(p);
    const auto refused = ReadInto(document(name, where, overlong), p);
    EXPECT_EQ(refused.refused,
              QStringLiteral("%1 longer than 32767 characters").arg(QLatin1String(name)));
    EXPECT_FALSE(refused.password.has_value());
    EXPECT_EQ(PresetXML::Write(p), before);

    const auto read = ReadInto(document(name, where, longest), p);
    EXPECT_FALSE(read.refused.has_value());
    EXPECT_EQ(p.OSCReceivePort, 9100);
    EXPECT_EQ(Find(p, 0, 71, KeyElementType::Knob)->OperatingMode(), KeyElementOperatingMode::OSC);
    if (qstrcmp(name, "MQTTPassword") == 0) {
      EXPECT_EQ(p.MQTTPassword, longest);
    } else {
      EXPECT_TRUE(PresetXML::Write(p).contains(longest));
    }
  }
}

// Each piece of character data is kept once, in the element it stands in, and an element's text
// is still all of the text inside it.
TEST(XMLNode, TextIsKeptOnceAndReadAsTheWholeContent) {
  const auto doc = XMLDocumentFromData("<a>x<b>y<c>z</c>v</b>w<d/></a>");
  ASSERT_TRUE(doc.has_value());
  const XMLNode& a = doc->front();
  const XMLNode& b = a.children.at(0);
  EXPECT_EQ(a.text, "xw");
  EXPECT_EQ(b.text, "yv");
  EXPECT_EQ(XMLNodeText(&a), "xyzvw");
  EXPECT_EQ(XMLNodeText(&b), "yzv");
  EXPECT_EQ(XMLNodeText(&b.children.at(0)), "z");
  EXPECT_EQ(XMLNodeText(&a.children.at(1)), "");
}

// Ten megabytes of text thirty elements deep, read from a file: the parsed tree holds the text
// once, not once for every element around it.
TEST(XMLNode, ADeepTextFileCostsItsOwnSizeOnce) {
  constexpr int kDepth = 28;  // under the root and "Eles": 30 levels
  constexpr qsizetype kTextSize = 10'000'000;
  QByteArray data = "<Preset><Eles>";
  for (int i = 0; i < kDepth; ++i)
    data += "<d>t";
  data += QByteArray(kTextSize, 'x');
  for (int i = 0; i < kDepth; ++i)
    data += "</d>";
  data += "</Eles></Preset>";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("deep.qPonPres"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
  }

  const auto doc = XMLDocumentFromURL(path);
  ASSERT_TRUE(doc.has_value());
  qsizetype kept = 0;
  int depth = 0;
  const XMLNode* deepest = nullptr;
  std::function<void(const XMLNode&, int)> walk = [&](const XMLNode& node, int level) {
    kept += node.text.size();
    if (level > depth) {
      depth = level;
      deepest = &node;
    }
    for (const XMLNode& child : node.children)
      walk(child, level + 1);
  };
  walk(doc->front(), 1);
  EXPECT_EQ(depth, kDepth + 2);
  EXPECT_EQ(kept, kTextSize + kDepth);
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->text.size(), kTextSize + 1);

  PresetElementPontrel p;
  EXPECT_EQ(PresetXML::Read(*doc, p).skippedEntries, 1);
}

TEST(PresetXML, TextsWithoutAUsableChannelAreSkipped) {
  PresetElementPontrel p;
  ReadInto(Document(QStringLiteral("<Eles/>"),
                    QStringLiteral("<Txts>"
                                   "<Txt><ID>0</ID><No>1</No></Txt>"
                                   "<Txt><ID>65</ID><No>1</No></Txt>"
                                   "<Txt><No>1</No></Txt>"
                                   "<Txt><ID>x</ID><No>1</No></Txt>"
                                   "<Txt><ID>3</ID><No>x</No></Txt>"
                                   "<Txt><ID>4</ID></Txt>"
                                   "<Txt><ID>64</ID><Line1>top</Line1></Txt>"
                                   "<Txt><ID>9</ID><No>-2</No><Line2>b</Line2></Txt>"
                                   "</Txts>")),
           p);
  ASSERT_EQ(p.StaticDisplayText.size(), 2u);
  const auto& last = *p.StaticDisplayText[0];
  EXPECT_EQ(last.ExNo(), 7);
  EXPECT_EQ(last.No(), 7);
  EXPECT_EQ(last.TextLineTop(), "top");
  EXPECT_EQ(last.TrackNo(), 0);
  const auto& ninth = *p.StaticDisplayText[1];
  EXPECT_EQ(ninth.ExNo(), 1);
  EXPECT_EQ(ninth.No(), 0);
  EXPECT_EQ(ninth.TrackNo(), -2);
  EXPECT_EQ(ninth.TextLineBottom(), "b");
}

// A file of many small elements is refused as soon as it passes the bound, and told apart from
// a broken one; at the bound it is read.
TEST(XMLNode, ElementsPastTheBoundAreRefused) {
  const auto document = [](int elements, const QByteArray& tail) {
    return "<Preset>" + QByteArray("<a/>").repeated(elements - 1) + tail;
  };
  bool pastBound = true;
  EXPECT_TRUE(XMLDocumentFromData(document(kXMLMaxElements, "</Preset>"), nullptr, &pastBound));
  EXPECT_FALSE(pastBound);
  QString error;
  EXPECT_FALSE(XMLDocumentFromData(document(kXMLMaxElements + 1, "</Preset>"), &error, &pastBound));
  EXPECT_TRUE(pastBound);
  EXPECT_EQ(error, "too many elements");
  // Unclosed: only a parser that stops at the bound reports the bound rather than the break.
  EXPECT_FALSE(XMLDocumentFromData(document(kXMLMaxElements + 1, "<a>"), &error, &pastBound));
  EXPECT_TRUE(pastBound);
  EXPECT_FALSE(XMLDocumentFromData("<Preset><a>", &error, &pastBound));
  EXPECT_FALSE(pastBound);
}

TEST(PresetXML, HostileOrBrokenDocumentsAreRefused) {
  QString deep;
  for (int i = 0; i <= kXMLMaxDepth; ++i)
    deep += QStringLiteral("<a>");
  QString laughs = QStringLiteral("<!DOCTYPE P [<!ENTITY a \"aaaaaaaaaa\">");
  for (char c = 'b'; c <= 'g'; ++c) {
    laughs += QStringLiteral("<!ENTITY %1 \"").arg(QChar(c));
    for (int i = 0; i < 10; ++i)
      laughs += QStringLiteral("&%1;").arg(QChar(c - 1));
    laughs += QStringLiteral("\">");
  }
  laughs += QStringLiteral("]><Preset OSCSendIP=\"&g;\"/>");
  const QString broken[] = {QString(),
                            QStringLiteral("<Preset>"),
                            QStringLiteral("<Preset/><x/>"),
                            QStringLiteral("<Preset a=\"&#1;\"/>"),
                            deep,
                            laughs};
  for (const QString& text : broken) {
    SCOPED_TRACE(text.left(80).toStdString());
    EXPECT_FALSE(XMLDocumentFromData(text.toUtf8()).has_value());
  }
}

// A text without a byte-order mark is decoded as its declaration says, however the declaration
// is spaced and quoted and the name spelt: UTF-8 under each name Qt's converter takes for it,
// US-ASCII and ISO-8859-1 under their registered names, the text intact (ISO-8859-1's own byte
// for "é", references in US-ASCII). Any other name is refused, Qt's name for the locale's
// encoding too, and so is a byte above 0x7F in a text declared US-ASCII.
TEST(XMLNode, ATextWithoutAMarkIsReadInTheEncodingItDeclares) {
  const QString value = QStringLiteral("J\u00FCrgen \u00E9");
  enum class Bytes { Utf8, Latin1, Ascii };
  struct Case {
    QString declaration;
    Bytes bytes;
    bool read;
  };
  std::vector<Case> cases = {
      {QStringLiteral("<?xml version=\"1.0\"?>"), Bytes::Utf8, true},
      {QStringLiteral("<?xml version='1.0' encoding = 'utf8' ?>"), Bytes::Utf8, true},
      {QStringLiteral("<?xml version=\"1.0\"\n\tencoding\r\n=\"UTF8\" standalone=\"yes\"?>"),
       Bytes::Utf8, true},
      {QStringLiteral("<?xml version=\"1.0\" encoding='latin1'?>"), Bytes::Latin1, true},
      {QStringLiteral("<?xml version=\"1.0\" encoding=\"us-ascii\"?>"), Bytes::Utf8, false},
  };
  const auto add = [&](std::initializer_list<const char*> names, Bytes bytes, bool read) {
    for (const char* name : names) {
      cases.push_back(
          {QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(QLatin1String(name)),
           bytes, read});
    }
  };
  add({"utf8", "UTF8", "utf-8", "Utf_8", "u-t-f-8"}, Bytes::Utf8, true);
  add({"us-ascii", "US-ASCII", "ascii", "ANSI_X3.4-1968", "ANSI_X3.4-1986", "iso-ir-6", "ISO646-US",
       "us", "IBM367", "cp367", "csASCII"},
      Bytes::Ascii, true);
  add({"latin1", "Latin-1", "ISO-8859-1", "iso_8859-1", "iso88591", "l1", "iso-ir-100", "IBM819",
       "CP819", "csISOLatin1"},
      Bytes::Latin1, true);
  add({"UTF-7", "windows-1252", "ISO-8859-15", "Locale", "System", "utf8-", "-utf8", "UTF-16", ""},
      Bytes::Utf8, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration.toStdString());
    const QString text = c.bytes == Bytes::Ascii ? QStringLiteral("J&#252;rgen &#xe9;") : value;
    const QString document = c.declaration + QStringLiteral("<P a=\"") + text +
                             QStringLiteral("\">") + text + QStringLiteral("</P>");
    const QByteArray bytes = c.bytes == Bytes::Utf8 ? document.toUtf8() : document.toLatin1();
    bool refused = c.read;
    QString error;
    const auto doc = XMLDocumentFromData(bytes, &error, &refused);
    EXPECT_EQ(refused, !c.read) << error.toStdString();
    ASSERT_EQ(doc.has_value(), c.read) << error.toStdString();
    if (!doc) continue;
    EXPECT_EQ(XMLNodeText(
                  XMLAttributeNode(XMLNodesNamed(*doc, QStringLiteral("P")), QStringLiteral("a"))),
              value);
    EXPECT_EQ(XMLNodeText(&doc->front()), value);
  }
}

// Attributes and declarations cost the stream reader time for each one before them, and a
// comment, CDATA section or processing instruction for each piece of text it spans, so what a
// preset never holds is refused before the reader starts: more attributes on one element, more
// elements and attributes together, any document type declaration (an external entity is never
// fetched either), a section longer than a text field. Markup inside values, comments, CDATA and
// processing instructions is no markup. The bounds are counted on the text the reader is given, so
// they hold alike in every encoding it takes (a byte of U+2200 is a quotation mark in UTF-16, and
// "<!" no two bytes) and wherever the document is cut into the pieces the reader is fed.
TEST(XMLNode, MarkupPastItsBoundsIsRefusedBeforeItIsRead) {
  const auto attributes = [](int n, const QString& value = {}) {
    QString out;
    for (int i = 0; i < n; ++i)
      out += QStringLiteral(" a%1=\"%2\"").arg(i).arg(value);
    return out;
  };
  const QString lots = attributes(kXMLMaxAttributes + 1);
  const QString section(kXMLMaxSectionLength, u'c');
  struct Case {
    const char* name;
    QString document;
    bool refused;
  };
  const Case cases[] = {
      {"attributes at the bound", "<Preset" + attributes(kXMLMaxAttributes) + "/>", false},
      {"one attribute more", "<Preset" + lots + "/>", true},
      {"one more on an inner element", "<Preset><Eles" + lots + "/></Preset>", true},
      {"values full of markup", "<Preset" + attributes(kXMLMaxAttributes, "=>'=") + "/>", false},
      {"values whose wide characters hold a quotation mark's byte",
       "<Preset" + attributes(kXMLMaxAttributes + 1, QStringLiteral("\u2200")) + "/>", true},
      {"single-quoted values", "<Preset" + QString(lots).replace(u'"', u'\'') + "/>", true},
      {"in a comment", "<Preset><!-- <a" + lots + "> --></Preset>", false},
      {"in CDATA", "<Preset><![CDATA[<a" + lots + ">]]></Preset>", false},
      {"in a processing instruction", "<?x <a" + lots + "> ?><Preset/>", false},
      {"comments past the bound",
       "<Preset>" + QStringLiteral("<!---->").repeated(kXMLMaxElements) + "</Preset>", true},
      {"a comment at the length bound", "<Preset><!--" + section + "--></Preset>", false},
      {"a comment one longer", "<Preset><!--" + section + "x--></Preset>", true},
      {"CDATA at the length bound", "<Preset><![CDATA[" + section + "]]></Preset>", false},
      {"CDATA one longer", "<Preset><![CDATA[" + section + "]]]></Preset>", true},
      {"an instruction at the length bound", "<?x " + section.mid(2) + "?><Preset/>", false},
      {"an instruction one longer", "<?x " + section.mid(1) + "?><Preset/>", true},
      {"elements and attributes past the bound together",
       "<Preset>" + QStringLiteral("<a b=\"\"/>").repeated(kXMLMaxElements / 2) + "</Preset>",
       true},
      {"a document type declaration",
       "<!DOCTYPE P [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><Preset>&x;</Preset>", true},
      {"an attribute list declaration",
       "<!DOCTYPE Preset [<!ATTLIST Preset a CDATA \"\">]><Preset/>", true},
  };
  using Encoding = QStringConverter::Encoding;
  struct Form {
    const char* name;
    Encoding encoding;
    bool mark;
    // Where the second piece starts, in characters after the mark.
    qsizetype piece;
  };
  const Form forms[] = {
      {"UTF-8", Encoding::Utf8, false, 65536},
      {"UTF-8 with a mark", Encoding::Utf8, true, 65536 - 3},
      {"UTF-16LE", Encoding::Utf16LE, true, (65536 - 2) / 2},
      {"UTF-16BE", Encoding::Utf16BE, true, (65536 - 2) / 2},
      {"UTF-32LE", Encoding::Utf32LE, true, (65536 - 4) / 4},
      {"UTF-32BE", Encoding::Utf32BE, true, (65536 - 4) / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Form& form : forms) {
      SCOPED_TRACE(form.name);
      // As it stands, then cut between pieces at each of the first characters of its markup.
      // The long documents past the element bound are refused however they are cut.
      const bool cut =
          c.document.size() < form.piece &&
          ((form.encoding == Encoding::Utf8 && !form.mark) || form.encoding == Encoding::Utf16LE);
      const int cuts = cut ? 10 : 0;
      for (int at = 0; at <= cuts; ++at) {
        SCOPED_TRACE(at);
        const QString blanks(at == 0 ? 0 : form.piece - at, u' ');
        QStringEncoder encoder(form.encoding, form.mark ? QStringConverter::Flag::WriteBom
                                                        : QStringConverter::Flag::Default);
        const QByteArray bytes = encoder(blanks + c.document);
        bool refused = !c.refused;
        EXPECT_EQ(XMLDocumentFromData(bytes, nullptr, &refused).has_value(), !c.refused);
        EXPECT_EQ(refused, c.refused);
      }
    }
  }
}

// An XML declaration padded with blanks, as a program that leaves room to rewrite it in place
// writes one, is well-formed however long the blanks run: it is read in every encoding, its
// encoding named after the padding and past the first piece the reader is fed, and the padding
// counts as one blank each time toward the section bound. What is not blanks still meets it:
// a declaration of more than that, and a processing instruction of any blanks, are refused; one
// cut off with the file is broken, not refused.
TEST(XMLNode, ADeclarationPaddedWithBlanksIsReadHoweverLong) {
  using Encoding = QStringConverter::Encoding;
  const QString value = QStringLiteral("J\u00FCrgen");
  const QString root = QStringLiteral("<P a=\"") + value + QStringLiteral("\"/>");
  // Past the first piece in every encoding: 64 KiB, and more than the section bound.
  const QString blanks = QStringLiteral(" \t\r\n").repeated(20'000);
  const QString some(40'000, u' ');
  struct Case {
    const char* name;
    // %1 where it names its encoding, as each form is named.
    QString document;
    bool read;
    // Why a refused one is refused; a document neither read nor refused is broken.
    QString refused;
  };
  const QString longer = QStringLiteral(" longer than %1 characters").arg(kXMLMaxSectionLength);
  const QString declarationPast = QStringLiteral("an XML declaration") + longer;
  const QString instructionPast = QStringLiteral("a processing instruction") + longer;
  const Case cases[] = {
      {"40,000 blanks before the end", "<?xml version=\"1.0\"" + some + "?>" + root, true, {}},
      {"blanks everywhere blanks may stand",
       "<?xml" + blanks + "version" + blanks + "=" + blanks + "'1.0'" + blanks + "standalone" +
           blanks + "=" + blanks + "\"yes\"" + blanks + "?>" + root,
       true,
       {}},
      {"the encoding named after the padding",
       "<?xml version=\"1.0\"" + blanks + "encoding=\"%1\"" + blanks + "?>" + root,
       true,
       {}},
      {"more than the bound besides the blanks",
       "<?xml version=\"1.0\"" + QStringLiteral(" a").repeated(kXMLMaxSectionLength) + "?>" + root,
       false, declarationPast},
      {"a processing instruction of blanks", "<?p" + some + "?>" + root, false, instructionPast},
      {"an instruction named as the declaration begins", "<?xml-p" + some + "?>" + root, false,
       instructionPast},
      {"a declaration after a comment", "<!----><?xml version=\"1.0\"" + some + "?>" + root, false,
       instructionPast},
      {"cut off inside the blanks", "<?xml version=\"1.0\"" + blanks, false, {}},
  };
  struct Form {
    const char* name;
    Encoding encoding;
    bool mark;
    // What the document may name.
    const char* declared;
  };
  const Form forms[] = {
      {"UTF-8", Encoding::Utf8, false, "UTF-8"},
      {"ISO-8859-1", Encoding::Latin1, false, "ISO-8859-1"},
      {"UTF-8 with a mark", Encoding::Utf8, true, "utf8"},
      {"UTF-16LE", Encoding::Utf16LE, true, "UTF-16"},
      {"UTF-16BE", Encoding::Utf16BE, true, "UTF-16BE"},
      {"UTF-32LE", Encoding::Utf32LE, true, "UTF-32"},
      {"UTF-32BE", Encoding::Utf32BE, true, "UTF-32BE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Form& form : forms) {
      SCOPED_TRACE(form.name);
      QString document = c.document;
      if (document.contains(QStringLiteral("%1"))) {
        document = document.arg(QLatin1String(form.declared));
      } else if (form.encoding == Encoding::Latin1) {
        // Without the name its bytes are read as UTF-8.
        continue;
      }
      QStringEncoder encoder(form.encoding, form.mark ? QStringConverter::Flag::WriteBom
                                                      : QStringConverter::Flag::Default);
      const QByteArray bytes = encoder(document);
      bool refused = false;
      QString error;
      const auto doc = XMLDocumentFromData(bytes, &error, &refused);
      ASSERT_EQ(doc.has_value(), c.read) << error.toStdString();
      EXPECT_EQ(refused, !c.refused.isEmpty()) << error.toStdString();
      if (refused) {
        EXPECT_EQ(error, c.refused);
      }
      if (doc) {
        EXPECT_EQ(XMLNodeText(XMLAttributeNode(XMLNodesNamed(*doc, QStringLiteral("P")),
                                               QStringLiteral("a"))),
                  value);
      }
    }
  }
}

}  // namespace
