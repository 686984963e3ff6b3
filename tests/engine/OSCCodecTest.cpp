/*
 * Checks the OSC codec on raw bytes, without sockets: datagrams built with the OscBytes helpers
 * are decoded and their addresses and arguments compared, and encoded messages are decoded again.
 * Decoding is all or nothing, so a datagram gives either its whole flat list of messages or no
 * result. Malformed input is covered by a table of broken datagrams and by a byte-level comparison
 * with liblo, and nesting by tests on both sides of the limit. The last test covers how single
 * arguments turn into text and numbers.
 */
#include "OSC.h"
#include "OSCCodec.h"
#include "OscBytes.h"

#include <gtest/gtest.h>
#include <lo/lo.h>

#include <cmath>
#include <limits>

namespace {

using namespace OscBytes;
using namespace Qt::StringLiterals;

// A refused datagram and an empty bundle both come back as an empty vector. A test that must tell
// them apart has to look at the optional that DecodeDatagram returns.
std::vector<OSCMessagePtr> Decode(const QByteArray& datagram) {
  auto messages =
      OSCCodec::DecodeDatagram(datagram.constData(), static_cast<std::size_t>(datagram.size()));
  return messages ? *messages : std::vector<OSCMessagePtr>{};
}

QStringList Addresses(const std::vector<OSCMessagePtr>& messages) {
  QStringList out;
  for (const auto& m : messages)
    out << m->Address();
  return out;
}

// Nested bundles are flattened depth first: the inner /y and /y2 come out between /x and /z, where
// their bundle stood.
TEST(OSCCodec, BundlesGiveTheirMessagesAtOnceInOrderNestedOnesToo) {
  const QByteArray datagram = Bundle({Message("/x", "i", Int32(1)),
                                      Bundle({Message("/y", ""), Bundle({Message("/y2", "")})}),
                                      Message("/z", "f", Float32(0.5f))});
  const auto messages = Decode(datagram);
  EXPECT_EQ(Addresses(messages), QStringList({"/x", "/y", "/y2", "/z"}));
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[3]->Arguments(), std::vector{OSCArgument::Float(0.5f)});
  EXPECT_EQ(Addresses(Decode(Bundle({}))), QStringList()) << "an empty bundle is no fault";
}

TEST(OSCCodec, ArraysBecomeOneArgumentEach) {
  // /a ,i[i[f]]s : 1, [2, [0.5]], "s"
  const QByteArray datagram =
      Message("/a", "i[i[f]]s", Int32(1) + Int32(2) + Float32(0.5f) + Str("s"));
  const auto messages = Decode(datagram);
  ASSERT_EQ(messages.size(), 1u);
  const std::vector<OSCArgument> expected = {
      OSCArgument::Int32(1),
      OSCArgument::Array({OSCArgument::Int32(2), OSCArgument::Array({OSCArgument::Float(0.5f)})}),
      OSCArgument::String(u"s"_s)};
  EXPECT_EQ(messages[0]->Arguments(), expected);

  // An empty array still counts as an argument. Dropping it would move the 3 into first place.
  const auto empty = Decode(Message("/e", "[]i", Int32(3)));
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0]->Arguments(), (std::vector{OSCArgument::Array({}), OSCArgument::Int32(3)}));
}

TEST(OSCCodec, ColoursDecodeBesideTheirNeighboursAloneAndInBundles) {
  // The neighbours prove that a colour takes exactly four bytes: reading more or fewer would spoil
  // the string after it. The value has its top bit set, so as an int32 it is negative (-8388416)
  // with the same bits.
  const QByteArray colour = Message("/c", "irs", Int32(1) + Int32(0xFF8000C0) + Str("x"));
  const std::vector<OSCArgument> expected = {
      OSCArgument::Int32(1), OSCArgument('r', static_cast<std::int32_t>(0xFF8000C0)),
      OSCArgument::String(u"x"_s)};
  const auto alone = Decode(colour);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0]->Arguments(), expected);

  const auto bundled = Decode(Bundle({Message("/a", ""), colour, Message("/z", "r", Int32(7))}));
  EXPECT_EQ(Addresses(bundled), QStringList({"/a", "/c", "/z"}));
  ASSERT_EQ(bundled.size(), 3u);
  EXPECT_EQ(bundled[1]->Arguments(), expected);
  EXPECT_EQ(bundled[2]->Arguments(), std::vector{OSCArgument('r', std::int32_t{7})});

  const auto inArray = Decode(Message("/arr", "[r]", Int32(5)));
  ASSERT_EQ(inArray.size(), 1u);
  EXPECT_EQ(inArray[0]->Arguments(),
            std::vector{OSCArgument::Array({OSCArgument('r', std::int32_t{5})})});
  EXPECT_TRUE(Decode(Message("/short", "r")).empty()) << "a colour without its four bytes";
}

TEST(OSCCodec, MalformedDatagramsDecodeToNothing) {
  const QByteArray good = Message("/ok", "i", Int32(1));
  // Each row breaks the format in its own way. In the row with an element longer than the rest,
  // for example, the element claims 64 bytes while the message behind it has 12. In the last row a
  // good message comes first, and it must be dropped along with the bad one.
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"empty", {}},
      {"garbage", QByteArray("\x01\x02\x03", 3)},
      {"address without terminator", QByteArray("/abc", 4)},
      {"no type tags", Str("/a") + Int32(1)},
      {"unknown type tag", Message("/a", "q", Int32(1))},
      {"argument missing", Message("/a", "ii", Int32(1))},
      {"string unterminated", Str("/a") + Str(",s") + QByteArray("abcd", 4)},
      {"array not closed", Message("/a", "[i", Int32(1))},
      {"array closed twice", Message("/a", "i]]", Int32(1))},
      {"bundle header cut", Str("#bundle") + Int32(0)},
      {"bundle element longer than the rest",
       Str("#bundle") + Int32(0) + Int32(0) + Int32(64) + good},
      {"bundle element of size 0", Bundle({good}) + Int32(0)},
      {"bundle element size not a multiple of 4",
       Str("#bundle") + Int32(0) + Int32(0) + Int32(5) + good + "x"},
      {"one bad message spoils the bundle", Bundle({good, Message("/a", "q")})},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(
        OSCCodec::DecodeDatagram(c.bytes.constData(), static_cast<std::size_t>(c.bytes.size())))
        << c.what;
  }
  // Each round wraps the datagram in a further 16-byte bundle header and a 4-byte element size, so
  // 40 rounds give only 812 bytes. It is the depth that gets it refused, not the length.
  QByteArray deep = good;
  for (int i = 0; i < 40; ++i)
    deep = Bundle({deep});
  EXPECT_FALSE(OSCCodec::DecodeDatagram(deep.constData(), static_cast<std::size_t>(deep.size())))
      << "nesting deeper than any sender uses";
}

TEST(OSCCodec, PlainMessagesDecodeToTheirValues) {
  const std::int64_t big = -0x0102030405060708;
  // OSC sends the high half of a 64-bit number first. Casting to unsigned before the shift keeps
  // the bit pattern: -0x0102030405060708 is 0xFEFDFCFBFAF9F8F8, sent as 0xFEFDFCFB and then
  // 0xFAF9F8F8.
  const QByteArray int64 =
      Int32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(big) >> 32)) +
      Int32(static_cast<std::uint32_t>(big));
  std::uint64_t halfBits = 0;
  const double half = -0.5;
  // Copies the bits of the double instead of converting its value: -0.5 is 0xBFE0000000000000, so
  // its halves are 0xBFE00000 and 0.
  std::memcpy(&halfBits, &half, sizeof half);
  const QByteArray dbl = Int32(static_cast<std::uint32_t>(halfBits >> 32)) +
                         Int32(static_cast<std::uint32_t>(halfBits));
  const struct {
    QByteArray bytes;
    QString address;
    std::vector<OSCArgument> arguments;
  } cases[] = {
      {Message("/f", "f", Float32(0.25f)), u"/f"_s, {OSCArgument::Float(0.25f)}},
      {Message("/i", "i", Int32(0xFFFFFFFE)), u"/i"_s, {OSCArgument::Int32(-2)}},
      {Message("/hd", "hd", int64 + dbl),
       u"/hd"_s,
       {OSCArgument::Int64(big), OSCArgument::Double(-0.5)}},
      {Message("/tf", "TFNI"),
       u"/tf"_s,
       {OSCArgument::Bool(true), OSCArgument::Bool(false), OSCArgument('N', std::monostate{}),
        OSCArgument('I', std::monostate{})}},
      {Message("/s", "sSi", Str("fader é") + Str("sym") + Int32(3)),
       u"/s"_s,
       {OSCArgument::String(u"fader é"_s), OSCArgument('S', u"sym"_s), OSCArgument::Int32(3)}},
      {Message("", ""), u""_s, {}},
  };
  for (const auto& c : cases) {
    const auto messages = Decode(c.bytes);
    ASSERT_EQ(messages.size(), 1u) << qPrintable(c.address);
    EXPECT_EQ(messages[0]->Address(), c.address);
    EXPECT_EQ(messages[0]->Arguments(), c.arguments) << qPrintable(c.address);
  }
}

// Every cut, stray padding byte and trailing byte of a few well-formed messages: refused exactly
// when liblo refuses it, which is what the receiver has always refused.
TEST(OSCCodec, PlainMessagesAreRefusedWhereLibloRefusesThem) {
  const QByteArray samples[] = {
      Message("/a/fader", "f", Float32(0.5f)),
      Message("/abc", "ids", Int32(1) + Int32(0) + Int32(0) + Str("xy")),
      Message("/t", "TsS", Str("abcd") + Str("e")),
      Message("/n", ""),
  };
  // Asks liblo for its verdict on the same bytes: a null result means refused. A message it does
  // return belongs to the caller and must be freed.
  const auto libloTakes = [](const QByteArray& bytes) {
    int result = 0;
    lo_message m = lo_message_deserialise(const_cast<char*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size()), &result);
    if (m != nullptr) lo_message_free(m);
    return m != nullptr;
  };
  int refused = 0;
  const auto check = [&](const QByteArray& bytes, const char* what, int at) {
    const bool ours =
        OSCCodec::DecodeDatagram(bytes.constData(), static_cast<std::size_t>(bytes.size()))
            .has_value();
    EXPECT_EQ(ours, libloTakes(bytes)) << what << " at " << at << ": " << bytes.toHex().data();
    refused += ours ? 0 : 1;
  };
  for (const QByteArray& sample : samples) {
    ASSERT_TRUE(libloTakes(sample));
    // Cuts at every length from 1 to one byte short of the whole, so some cuts fall on a four-byte
    // boundary and others inside a field.
    for (int n = 1; n < sample.size(); ++n)
      check(sample.left(n), "cut", n);
    for (int i = 0; i < sample.size(); ++i) {
      // Zero bytes are terminators and padding, but also parts of numbers, such as the eight zero
      // bytes of the double in the second sample. Changing one of those only gives another valid
      // number, so the test compares verdicts and does not expect a refusal each time.
      if (sample[i] != '\0') continue;
      QByteArray stray = sample;
      stray[i] = 'x';
      check(stray, "stray byte", i);
    }
    check(sample + Int32(0), "trailing bytes", 0);
  }
  // Keeps the comparison from being empty: if both decoders took everything, each check above
  // would still pass.
  EXPECT_GT(refused, 0);
}

// A datagram of little else than brackets once overflowed the receive thread's stack.
TEST(OSCCodec, ArraysNestNoDeeperThanBundles) {
  // Counts arrays by following the first element down until it is no array or the array is empty:
  // [[i]] gives 2. The pointer moves through elements that the argument owns, so nothing is copied
  // and the argument must outlive the walk.
  const auto depthOf = [](const OSCArgument& argument) {
    int depth = 0;
    const OSCArgument* at = &argument;
    while (const auto* elements =
               std::get_if<std::shared_ptr<const OSCArgument::Elements>>(&at->Data())) {
      ++depth;
      if ((*elements)->empty()) break;
      at = &(*elements)->front();
    }
    return depth;
  };
  // The limit is tested from both sides: kMaxNesting levels decode, one more does not. The last
  // row is close to the deepest that one datagram can hold.
  const struct {
    int depth;
    bool decodes;
  } cases[] = {{1, true},
               {OSCCodec::kMaxNesting, true},
               {OSCCodec::kMaxNesting + 1, false},
               {32'000, false}};
  for (const auto& c : cases) {
    // For 32,000 levels this is 64,001 tags. With comma, terminator and padding they take 64,004
    // bytes; the address adds 8 and the number 4, giving 64,016, still under the 65,507 allowed
    // below.
    const QByteArray tags = QByteArray(c.depth, '[') + 'i' + QByteArray(c.depth, ']');
    const QByteArray datagram = Message("/deep", tags, Int32(7));
    ASSERT_LE(datagram.size(), 65507) << "fits one UDP datagram";
    const auto messages =
        OSCCodec::DecodeDatagram(datagram.constData(), static_cast<std::size_t>(datagram.size()));
    EXPECT_EQ(messages.has_value(), c.decodes) << c.depth;
    // A refused datagram has no messages to look into, and dereferencing the empty optional would
    // be undefined.
    if (!messages || !c.decodes) continue;
    ASSERT_EQ(messages->size(), 1u);
    ASSERT_EQ(messages->front()->Arguments().size(), 1u);
    EXPECT_EQ(depthOf(messages->front()->Arguments().front()), c.depth);
  }
}

TEST(OSCCodec, EncodesEveryKindItCanCarryAndReadsItBack) {
  const std::vector<OSCArgument> arguments = {OSCArgument::Int32(-3),
                                              OSCArgument::Float(0.25f),
                                              OSCArgument::Double(1e-300),
                                              OSCArgument::Bool(true),
                                              OSCArgument::Bool(false),
                                              OSCArgument::String(u"Grüße"_s),
                                              OSCArgument::Int64(1ll << 40),
                                              OSCArgument::Blob(QByteArray("\0\1\2", 3)),
                                              OSCArgument('S', u"sym"_s),
                                              OSCArgument('c', std::int32_t{'A'}),
                                              OSCArgument('m', std::int32_t{0x00903C7F}),
                                              OSCArgument('t', std::int64_t{0x0000000100000002}),
                                              OSCArgument('N', std::monostate{}),
                                              OSCArgument('I', std::monostate{})};
  const auto datagram = OSCCodec::EncodeMessage(u"/all"_s, arguments);
  ASSERT_TRUE(datagram);
  // Pins the address and the tags in argument order, with the two booleans as T and F. The
  // argument bytes behind them are checked by the round trip below.
  EXPECT_TRUE(datagram->startsWith(Str("/all") + Str(",ifdTFshbScmtNI")));
  const auto messages = Decode(*datagram);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]->Address(), u"/all"_s);
  EXPECT_EQ(messages[0]->Arguments(), arguments);
}

// Two ways to be refused: an array, which decodes but cannot be encoded, and a tag whose value is
// of another type, here 'i' holding a string.
TEST(OSCCodec, RefusesWhatItCannotEncode) {
  EXPECT_FALSE(OSCCodec::EncodeMessage(u"/a"_s, {OSCArgument::Array({OSCArgument::Int32(1)})}));
  EXPECT_FALSE(OSCCodec::EncodeMessage(u"/a"_s, {OSCArgument('i', u"not a number"_s)}));
}

TEST(OSCValueConversions, TextAndNumberOfEachKind) {
  const float nanF = std::numeric_limits<float>::quiet_NaN();
  // The tag decides, not the type of the stored value: 'S' holds a string as 's' does, and 'c' and
  // 'r' hold an int32 as 'i' does, yet they give empty text and 0. A string keeps its text but its
  // number is 0, even for "0.75". A float prints its own short digits while its number is the
  // widened value, so 0.1f gives "0.1" but about 0.100000001.
  const struct {
    OSCArgument argument;
    const char* text;
    double number;
  } cases[] = {
      {OSCArgument::Int32(-3), "-3", -3},
      {OSCArgument::Int32(42), "42", 42},
      {OSCArgument::Float(0.5f), "0.5", 0.5},
      {OSCArgument::Float(0.1f), "0.1", static_cast<double>(0.1f)},
      {OSCArgument::Float(1e-5f), "1e-05", static_cast<double>(1e-5f)},
      {OSCArgument::Float(-std::numeric_limits<float>::infinity()), "-inf",
       -std::numeric_limits<double>::infinity()},
      {OSCArgument::Double(1.0), "1.0", 1},
      {OSCArgument::Double(100000.0), "100000.0", 100000},
      {OSCArgument::Bool(true), "true", 1},
      {OSCArgument::Bool(false), "false", 0},
      {OSCArgument::String(u"0.75"_s), "0.75", 0},
      {OSCArgument::String(u"Play"_s), "Play", 0},
      {OSCArgument::Int64(7), "", 0},
      {OSCArgument::Blob("ab"), "", 0},
      {OSCArgument('S', u"sym"_s), "", 0},
      {OSCArgument('c', std::int32_t{'A'}), "", 0},
      {OSCArgument('r', std::int32_t{0x11223344}), "", 0},
      {OSCArgument('N', std::monostate{}), "", 0},
      {OSCArgument::Array({OSCArgument::Int32(1)}), "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OSC::ValueToString(c.argument), QString::fromUtf8(c.text)) << c.text;
    EXPECT_EQ(OSC::ValueToDouble(c.argument), c.number) << c.text;
  }
  // NaN is checked outside the table because EXPECT_EQ on the number could never pass for it.
  EXPECT_EQ(OSC::ValueToString(OSCArgument::Float(nanF)), u"nan"_s);
  EXPECT_TRUE(std::isnan(OSC::ValueToDouble(OSCArgument::Float(nanF))));
}

}  // namespace
