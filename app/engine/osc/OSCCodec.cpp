#include "OSCCodec.h"

#include <lo/lo.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kBundleTag{"#bundle\0", 8};
// Header of a bundle: the tag and the 8-byte time tag.
constexpr std::size_t kBundleHeader = 16;

std::size_t Padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

std::uint32_t BigEndian32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
         std::uint32_t{b[3]};
}

// The offset after the padded, NUL-terminated string at offset, if it fits.
std::optional<std::size_t> StringEnd(const char* data, std::size_t size, std::size_t offset) {
  const void* nul = std::memchr(data + offset, '\0', size - offset);
  if (nul == nullptr) return std::nullopt;
  const std::size_t end =
      Padded(static_cast<std::size_t>(static_cast<const char*>(nul) - data) + 1);
  if (end > size) return std::nullopt;
  return end;
}

struct LoMessageDeleter {
  void operator()(lo_message m) const { lo_message_free(m); }
};
using LoMessage = std::unique_ptr<std::remove_pointer_t<lo_message>, LoMessageDeleter>;

// liblo's argument pointers are only 4-byte aligned, so values are copied out byte-wise rather
// than read through its union.
template <typename T>
T Load(const void* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

std::optional<OSCArgument> FromLiblo(char tag, const void* arg) {
  const char* bytes = static_cast<const char*>(arg);
  switch (tag) {
    case 'i':
    case 'r':
      return OSCArgument(tag, Load<std::int32_t>(arg));
    case 'c':
      return OSCArgument(tag, std::int32_t{Load<unsigned char>(arg)});
    case 'm':
      return OSCArgument(tag, static_cast<std::int32_t>(BigEndian32(bytes)));
    case 'h':
      return OSCArgument(tag, Load<std::int64_t>(arg));
    case 't': {
      const auto t = Load<lo_timetag>(arg);
      return OSCArgument(tag, static_cast<std::int64_t>((std::uint64_t{t.sec} << 32) | t.frac));
    }
    case 'f':
      return OSCArgument(tag, Load<float>(arg));
    case 'd':
      return OSCArgument(tag, Load<double>(arg));
    case 'T':
      return OSCArgument(tag, true);
    case 'F':
      return OSCArgument(tag, false);
    case 's':
    case 'S':
      return OSCArgument(tag, QString::fromUtf8(bytes));
    case 'b': {
      const auto size = Load<std::int32_t>(arg);
      return OSCArgument(tag, QByteArray(bytes + sizeof size, size));
    }
    case 'N':
    case 'I':
      return OSCArgument(tag, std::monostate{});
    default:
      return std::nullopt;
  }
}

// Puts the flat arguments back into the arrays the bracketed type tags describe.
std::vector<OSCArgument> Nest(std::string_view tags, std::vector<OSCArgument> flat) {
  std::vector<std::vector<OSCArgument>> open(1);
  std::size_t next = 0;
  for (char tag : tags) {
    if (tag == '[') {
      open.emplace_back();
    } else if (tag == ']') {
      auto elements = std::move(open.back());
      open.pop_back();
      open.back().push_back(OSCArgument::Array(std::move(elements)));
    } else {
      open.back().push_back(std::move(flat[next++]));
    }
  }
  return std::move(open.front());
}

// Brackets that pair up and nest no deeper than the bound.
bool ArraysWellFormed(std::string_view tags) {
  int depth = 0;
  for (char tag : tags) {
    if (tag == '[' && ++depth > OSCCodec::kMaxNesting) return false;
    if (tag == ']' && --depth < 0) return false;
  }
  return depth == 0;
}

// The offset after the string at offset, as liblo checks it: also its padding must be zeros.
std::optional<std::size_t> PaddedStringEnd(const char* data, std::size_t size, std::size_t offset) {
  const auto end = StringEnd(data, size, offset);
  if (!end) return std::nullopt;
  const std::size_t length = std::strlen(data + offset);
  for (std::size_t i = offset + length; i < *end; ++i) {
    if (data[i] != '\0') return std::nullopt;
  }
  return end;
}

// A peer sends the same few addresses over and over: the text of the last one on this thread is
// shared rather than decoded and allocated again.
QString AddressText(const char* address) {
  thread_local QString last;
  const QUtf8StringView bytes(address, static_cast<qsizetype>(std::strlen(address)));
  if (QAnyStringView::compare(last, bytes) != 0) last = bytes.toString();
  return last;
}

// Tags whose arguments are read here without liblo: every feedback value arrives as one of
// these, and going through liblo copies each message three times on the heap. Anything else
// (blobs, arrays, colours, MIDI, time tags, characters) takes the liblo road.
constexpr std::string_view kPlainTags = "ifdhTFNIsS";

// A message of plain tags, refused exactly where liblo refuses it.
std::optional<OSCMessagePtr> DecodePlain(const char* data, std::size_t size, std::size_t addressEnd,
                                         std::string_view tags) {
  if (!PaddedStringEnd(data, size, 0)) return std::nullopt;
  const auto tagsEnd = PaddedStringEnd(data, size, addressEnd);
  if (!tagsEnd) return std::nullopt;
  std::vector<OSCArgument> arguments;
  arguments.reserve(tags.size());
  std::size_t offset = *tagsEnd;
  for (char tag : tags) {
    const std::size_t rest = size - offset;
    switch (tag) {
      case 'i':
      case 'f': {
        if (rest < 4) return std::nullopt;
        const std::uint32_t bits = BigEndian32(data + offset);
        if (tag == 'i') {
          arguments.emplace_back(tag, static_cast<std::int32_t>(bits));
        } else {
          arguments.emplace_back(tag, std::bit_cast<float>(bits));
        }
        offset += 4;
        break;
      }
      case 'd':
      case 'h': {
        if (rest < 8) return std::nullopt;
        const std::uint64_t bits =
            (std::uint64_t{BigEndian32(data + offset)} << 32) | BigEndian32(data + offset + 4);
        if (tag == 'h') {
          arguments.emplace_back(tag, static_cast<std::int64_t>(bits));
        } else {
          arguments.emplace_back(tag, std::bit_cast<double>(bits));
        }
        offset += 8;
        break;
      }
      case 'T':
      case 'F':
        arguments.emplace_back(tag, tag == 'T');
        break;
      case 'N':
      case 'I':
        arguments.emplace_back(tag, std::monostate{});
        break;
      default: {  // s S
        if (rest == 0) return std::nullopt;
        const auto end = PaddedStringEnd(data, size, offset);
        if (!end) return std::nullopt;
        arguments.emplace_back(tag, QString::fromUtf8(data + offset));
        offset = *end;
        break;
      }
    }
  }
  if (offset != size) return std::nullopt;
  return std::make_shared<const OSCMessage>(AddressText(data), std::move(arguments));
}

std::optional<OSCMessagePtr> DecodeMessage(const char* data, std::size_t size) {
  const auto addressEnd = StringEnd(data, size, 0);
  if (!addressEnd || *addressEnd == size || data[*addressEnd] != ',') return std::nullopt;
  const auto tagsEnd = StringEnd(data, size, *addressEnd);
  if (!tagsEnd) return std::nullopt;
  const std::string_view tags(data + *addressEnd + 1);
  if (tags.find_first_not_of(kPlainTags) == std::string_view::npos) {
    return DecodePlain(data, size, *addressEnd, tags);
  }

  // liblo 0.31 rejects a type tag string with brackets, and the tag r (an RGBA colour). Array
  // elements are encoded in line, so the same bytes without the brackets decode to the elements
  // one after the other; a colour is four bytes like an integer, so liblo reads it as one.
  // liblo copies what it decodes and writes nothing into the bytes it is given, so the datagram
  // goes to it as it came unless it has to be rewritten.
  QByteArray rewritten;
  const char* bytes = data;
  std::size_t length = size;
  const bool hasArrays = tags.find_first_of("[]") != std::string_view::npos;
  std::string flatTags;
  for (char tag : tags) {
    if (tag != '[' && tag != ']') flatTags.push_back(tag);
  }
  if (hasArrays && !ArraysWellFormed(tags)) return std::nullopt;
  if (hasArrays || flatTags.find('r') != std::string::npos) {
    QByteArray liblosTags = ',' + QByteArray::fromStdString(flatTags);
    liblosTags.replace('r', 'i');
    liblosTags.append(
        static_cast<qsizetype>(Padded(static_cast<std::size_t>(liblosTags.size()) + 1) -
                               static_cast<std::size_t>(liblosTags.size())),
        '\0');
    rewritten = QByteArray(data, static_cast<qsizetype>(*addressEnd)) + liblosTags +
                QByteArray(data + *tagsEnd, static_cast<qsizetype>(size - *tagsEnd));
    bytes = rewritten.constData();
    length = static_cast<std::size_t>(rewritten.size());
  }

  int result = 0;
  const LoMessage message(lo_message_deserialise(const_cast<char*>(bytes), length, &result));
  if (!message) return std::nullopt;
  const int count = lo_message_get_argc(message.get());
  if (count < 0 || static_cast<std::size_t>(count) != flatTags.size()) return std::nullopt;
  lo_arg** values = lo_message_get_argv(message.get());
  std::vector<OSCArgument> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto argument = FromLiblo(flatTags[static_cast<std::size_t>(i)], values[i]);
    if (!argument) return std::nullopt;
    arguments.push_back(std::move(*argument));
  }
  if (hasArrays) arguments = Nest(tags, std::move(arguments));
  return std::make_shared<const OSCMessage>(
      QString::fromUtf8(data, static_cast<qsizetype>(std::strlen(data))), std::move(arguments));
}

bool DecodeElement(const char* data, std::size_t size, int depth, std::vector<OSCMessagePtr>& out) {
  if (size < kBundleTag.size() || std::string_view(data, kBundleTag.size()) != kBundleTag) {
    auto message = DecodeMessage(data, size);
    if (!message) return false;
    out.push_back(std::move(*message));
    return true;
  }
  if (depth >= OSCCodec::kMaxNesting || size < kBundleHeader) return false;
  std::size_t offset = kBundleHeader;
  while (offset < size) {
    if (size - offset < 4) return false;
    const std::uint32_t length = BigEndian32(data + offset);
    offset += 4;
    if (length == 0 || length % 4 != 0 || length > size - offset) return false;
    if (!DecodeElement(data + offset, length, depth + 1, out)) return false;
    offset += length;
  }
  return true;
}

// False when the value does not suit the tag or liblo cannot add it.
bool AddToLiblo(lo_message message, const OSCArgument& argument) {
  const auto& value = argument.Data();
  const auto* int32 = std::get_if<std::int32_t>(&value);
  const auto* int64 = std::get_if<std::int64_t>(&value);
  const auto* text = std::get_if<QString>(&value);
  switch (argument.Tag()) {
    case 'i':
      return int32 != nullptr && lo_message_add_int32(message, *int32) == 0;
    case 'f': {
      const auto* f = std::get_if<float>(&value);
      return f != nullptr && lo_message_add_float(message, *f) == 0;
    }
    case 'd': {
      const auto* d = std::get_if<double>(&value);
      return d != nullptr && lo_message_add_double(message, *d) == 0;
    }
    case 'T':
      return lo_message_add_true(message) == 0;
    case 'F':
      return lo_message_add_false(message) == 0;
    case 's':
      return text != nullptr && lo_message_add_string(message, text->toUtf8().constData()) == 0;
    case 'S':
      return text != nullptr && lo_message_add_symbol(message, text->toUtf8().constData()) == 0;
    case 'h':
      return int64 != nullptr && lo_message_add_int64(message, *int64) == 0;
    case 't': {
      if (int64 == nullptr) return false;
      const auto bits = static_cast<std::uint64_t>(*int64);
      return lo_message_add_timetag(message, lo_timetag{static_cast<std::uint32_t>(bits >> 32),
                                                        static_cast<std::uint32_t>(bits)}) == 0;
    }
    case 'c':
      return int32 != nullptr && lo_message_add_char(message, static_cast<char>(*int32)) == 0;
    case 'm': {
      if (int32 == nullptr) return false;
      const auto bits = static_cast<std::uint32_t>(*int32);
      std::uint8_t midi[4] = {
          static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
      return lo_message_add_midi(message, midi) == 0;
    }
    case 'b': {
      const auto* bytes = std::get_if<QByteArray>(&value);
      if (bytes == nullptr) return false;
      lo_blob blob = lo_blob_new(static_cast<std::int32_t>(bytes->size()), bytes->constData());
      if (blob == nullptr) return false;
      // The message copies the blob's bytes.
      const bool added = lo_message_add_blob(message, blob) == 0;
      lo_blob_free(blob);
      return added;
    }
    case 'N':
      return lo_message_add_nil(message) == 0;
    case 'I':
      return lo_message_add_infinitum(message) == 0;
    default:
      return false;
  }
}

}  // namespace

std::optional<std::vector<OSCMessagePtr>> OSCCodec::DecodeDatagram(const char* data,
                                                                   std::size_t size) {
  std::vector<OSCMessagePtr> messages;
  if (!DecodeDatagram(data, size, messages)) return std::nullopt;
  return messages;
}

bool OSCCodec::DecodeDatagram(const char* data, std::size_t size, std::vector<OSCMessagePtr>& out) {
  out.clear();
  if (size != 0 && DecodeElement(data, size, 0, out)) return true;
  out.clear();
  return false;
}

std::optional<QByteArray> OSCCodec::EncodeMessage(const QString& address,
                                                  const std::vector<OSCArgument>& arguments) {
  const LoMessage message(lo_message_new());
  if (!message) return std::nullopt;
  for (const auto& argument : arguments) {
    if (!AddToLiblo(message.get(), argument)) return std::nullopt;
  }
  const QByteArray path = address.toUtf8();
  std::size_t length = 0;
  void* bytes = lo_message_serialise(message.get(), path.constData(), nullptr, &length);
  if (bytes == nullptr) return std::nullopt;
  QByteArray datagram(static_cast<const char*>(bytes), static_cast<qsizetype>(length));
  std::free(bytes);
  return datagram;
}
