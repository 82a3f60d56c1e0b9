/*
 * Turns frames and JSON values into bytes and back, with multi-byte numbers written highest byte
 * first. A frame is one kind byte, a four-byte payload length and the payload; values travel as
 * MessagePack. MsgWriter appends to its `out` string and picks a short form for each number,
 * string and container, while MsgReader walks a byte range one item at a time. On top of them,
 * encodeValue and decodeValue recurse over whole JSON trees, and sizeOf repeats the encoder's
 * choices without writing. The three must therefore change together: a new form or type in one
 * needs its counterpart in the others.
 */
#include "common/javascript_wire.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

namespace vantrel::scriptwire {

using Json = nlohmann::ordered_json;

// `length` counts the payload alone, not these five bytes. Kept apart from appendFrame so that a
// header can go out before a payload that is produced in pieces. A length of 300 becomes 00 00 01
// 2c.
void appendFrameHeader(std::string& out, Frame kind, std::uint32_t length) {
    out += char(kind);
    for (int shift = 24; shift >= 0; shift -= 8) out += char((length >> shift) & 0xff);
}

void appendFrame(std::string& out, Frame kind, std::string_view payload) {
    appendFrameHeader(out, kind, std::uint32_t(payload.size()));
    out.append(payload);
}

// Needs five readable bytes at `bytes`. The kind is taken as it comes, with no check against the
// known kinds.
FrameHeader readFrameHeader(const char* bytes) {
    std::uint32_t length = 0;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
    // sign-extended and set all the higher bits of the length.
    for (int i = 1; i < 5; ++i) length = (length << 8) | static_cast<unsigned char>(bytes[i]);
    return {Frame(static_cast<unsigned char>(bytes[0])), length};
}

void appendU64(std::string& out, std::uint64_t value) {
    for (int shift = 56; shift >= 0; shift -= 8) out += char((value >> shift) & 0xff);
}

std::uint64_t readU64(const char* bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// The result views the same memory as `bytes`. With "abcé" (five bytes, é being c3 a9) and a limit
// of 4, bytes[4] is the continuation byte a9, so the end moves back to 3 and "abc" is left.
std::string_view utf8Prefix(std::string_view bytes, std::size_t limit) {
    if (bytes.size() <= limit) return bytes;
    std::size_t end = limit;
    // Back off continuation bytes so no character is cut in two.
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xc0) == 0x80) --end;
    return bytes.substr(0, end);
}

// ---- writer ----------------------------------------------------------------

void MsgWriter::head(std::uint8_t code, std::uint64_t value, int bytes) {
    out += char(code);
    // Keeps just the low `bytes` bytes of the value. That is what lets integer() pass a negative
    // number converted to 64 bits: its low bytes are already the two's complement of the narrower
    // width.
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out += char((value >> shift) & 0xff);
}

void MsgWriter::nil() { out += char(0xc0); }

void MsgWriter::boolean(bool value) { out += char(value ? 0xc3 : 0xc2); }

// Values from zero up take the unsigned forms, so a number has the same bytes whichever signedness
// it was stored with. -200 does not fit one signed byte and becomes d1 ff 38.
void MsgWriter::integer(std::int64_t value) {
    if (value >= 0) {
        unsignedInteger(std::uint64_t(value));
    } else if (value >= -32) {
        // The byte is the value itself: -1 is ff and -32 is e0, the range that next() recognises
        // by code >= 0xe0.
        out += char(value);
    } else if (value >= INT8_MIN) {
        head(0xd0, std::uint64_t(value), 1);
    } else if (value >= INT16_MIN) {
        head(0xd1, std::uint64_t(value), 2);
    } else if (value >= INT32_MIN) {
        head(0xd2, std::uint64_t(value), 4);
    } else {
        head(0xd3, std::uint64_t(value), 8);
    }
}

// Up to 127 the code byte is the number. 200 becomes cc c8, and 300 becomes cd 01 2c.
void MsgWriter::unsignedInteger(std::uint64_t value) {
    if (value <= 0x7f) out += char(value);
    else if (value <= UINT8_MAX) head(0xcc, value, 1);
    else if (value <= UINT16_MAX) head(0xcd, value, 2);
    else if (value <= UINT32_MAX) head(0xce, value, 4);
    else head(0xcf, value, 8);
}

// Keeps all 64 bits, with no attempt at the four-byte float form. NaN and infinities pass through
// unchanged here; encodeValue turns them into nil beforehand.
void MsgWriter::real(double value) { head(0xcb, std::bit_cast<std::uint64_t>(value), 8); }

void MsgWriter::string(std::string_view text) {
    const std::size_t n = text.size();
    // The short form has five bits for the length, hence 31 as its limit; array and map headers
    // have four, hence 15.
    if (n <= 31) out += char(0xa0 | n);
    else if (n <= UINT8_MAX) head(0xd9, n, 1);
    else if (n <= UINT16_MAX) head(0xda, n, 2);
    else head(0xdb, n, 4);
    out.append(text);
}

// Writes the count alone; the caller must follow it with exactly that many values, or the reader
// takes what comes next for elements.
void MsgWriter::arrayHeader(std::uint32_t count) {
    if (count <= 15) out += char(0x90 | count);
    else if (count <= UINT16_MAX) head(0xdc, count, 2);
    else head(0xdd, count, 4);
}

// `count` is the number of entries, each of them a key followed by its value, so twice as many
// items follow.
void MsgWriter::mapHeader(std::uint32_t count) {
    if (count <= 15) out += char(0x80 | count);
    else if (count <= UINT16_MAX) head(0xde, count, 2);
    else head(0xdf, count, 4);
}

// For a map whose size is not known yet. The widest header is used even for a small map, since its
// count can then be filled in without moving what was written after it. An offset is returned
// because a pointer would not survive `out` growing.
std::size_t MsgWriter::openMap() {
    const std::size_t at = out.size();
    head(0xdf, 0, 4);
    return at;
}

void MsgWriter::closeMap(std::size_t at, std::uint32_t count) {
    // Skips the code byte at `at` and overwrites the four count bytes; a count of 3 gives 00 00 00
    // 03. `out` must still hold the header at that offset, so it may not be cleared between
    // openMap and closeMap.
    for (int i = 0; i < 4; ++i) out[at + 1 + i] = char((count >> (24 - 8 * i)) & 0xff);
}

// ---- reader ----------------------------------------------------------------

bool MsgReader::take(std::size_t n, const char*& bytes) {
    // Nothing is consumed on failure. Comparing with what remains, rather than adding n to the
    // position, cannot wrap around however large a length the input claims.
    if (remaining() < n) return false;
    bytes = m_data.data() + m_at;
    m_at += n;
    return true;
}

bool MsgReader::takeNumber(int bytes, std::uint64_t& value) {
    const char* p = nullptr;
    if (!take(std::size_t(bytes), p)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<unsigned char>(p[i]);
    return true;
}

// Reads one item; for a container that is just its header, and the caller reads the elements with
// further calls. After false the code byte may already be consumed, so reading cannot be resumed.
bool MsgReader::next(MsgItem& item) {
    const char* p = nullptr;
    if (!take(1, p)) return false;
    const auto code = static_cast<unsigned char>(*p);
    std::uint64_t n = 0;
    using Kind = MsgItem::Kind;
    const auto text = [&](std::uint64_t length) {
        const char* bytes = nullptr;
        if (!take(length, bytes)) return false;
        item.kind = Kind::string;
        // A view into the reader's bytes, not a copy: it is good only as long as those bytes are.
        item.string = std::string_view(bytes, length);
        return true;
    };
    const auto container = [&](Kind kind, std::uint64_t count) {
        // Every element takes at least one byte (two for an entry of a map).
        if (count > remaining() / (kind == Kind::map ? 2 : 1)) return false;
        item.kind = kind;
        item.count = std::uint32_t(count);
        return true;
    };
    const auto signedOf = [&](int bytes) {
        if (!takeNumber(bytes, n)) return false;
        const int unused = 64 - 8 * bytes;
        item.kind = Kind::integer;
        // Moves the number's sign bit to the top and shifts back, which copies it down. For d1 ff
        // 38, n is 0xff38 and `unused` is 48, giving -200.
        item.integer = std::int64_t(n << unused) >> unused;  // sign-extended
        return true;
    };
    const auto unsignedOf = [&](int bytes) {
        if (!takeNumber(bytes, n)) return false;
        item.kind = Kind::unsignedInteger;
        item.unsignedInteger = n;
        return true;
    };

    // The forms that carry their value or length inside the code byte cover whole ranges, so they
    // are sorted out by mask before the switch. For example, 0x93 is an array of 3 and 0xa5 a
    // string of 5 bytes.
    if (code <= 0x7f) {
        item.kind = Kind::unsignedInteger;
        item.unsignedInteger = code;
        return true;
    }
    if (code >= 0xe0) {
        item.kind = Kind::integer;
        item.integer = std::int8_t(code);
        return true;
    }
    if ((code & 0xf0) == 0x80) return container(Kind::map, code & 0x0f);
    if ((code & 0xf0) == 0x90) return container(Kind::array, code & 0x0f);
    if ((code & 0xe0) == 0xa0) return text(code & 0x1f);
    switch (code) {
    case 0xc0: item.kind = Kind::nil; return true;
    case 0xc2:
    case 0xc3:
        item.kind = Kind::boolean;
        item.boolean = code == 0xc3;
        return true;
    case 0xca:
        if (!takeNumber(4, n)) return false;
        item.kind = Kind::real;
        // Widened to double, so callers see a single kind of real.
        item.real = std::bit_cast<float>(std::uint32_t(n));
        return true;
    case 0xcb:
        if (!takeNumber(8, n)) return false;
        item.kind = Kind::real;
        item.real = std::bit_cast<double>(n);
        return true;
    case 0xcc: return unsignedOf(1);
    case 0xcd: return unsignedOf(2);
    case 0xce: return unsignedOf(4);
    case 0xcf: return unsignedOf(8);
    case 0xd0: return signedOf(1);
    case 0xd1: return signedOf(2);
    case 0xd2: return signedOf(4);
    case 0xd3: return signedOf(8);
    case 0xd9: return takeNumber(1, n) && text(n);
    case 0xda: return takeNumber(2, n) && text(n);
    case 0xdb: return takeNumber(4, n) && text(n);
    case 0xdc: return takeNumber(2, n) && container(Kind::array, n);
    case 0xdd: return takeNumber(4, n) && container(Kind::array, n);
    case 0xde: return takeNumber(2, n) && container(Kind::map, n);
    case 0xdf: return takeNumber(4, n) && container(Kind::map, n);
    default: return false;  // binary data and extensions: never sent
    }
}

// ---- JSON values -----------------------------------------------------------

namespace {

// Hands what is written so far to a sink once there is a piece's worth.
struct Pieces {
    std::size_t piece;
    const std::function<void(std::string_view)>* sink;

    // Called between values, never inside one, so a piece can exceed `piece` by the length of a
    // long string. The sink must be done with the view when it returns, as the buffer is cleared
    // and reused.
    void offer(MsgWriter& w) const {
        if (!sink || w.out.size() < piece) return;
        (*sink)(w.out);
        w.out.clear();
    }
};

[[noreturn]] void refuse(const char* why) { throw std::invalid_argument(why); }

// Throws std::invalid_argument for what cannot be sent. With a sink, pieces may have gone out by
// then; sizeOf refuses the same values, so sizing first finds that out before anything is sent.
void encodeValue(MsgWriter& w, const Json& j, int depth, const Pieces& pieces) {
    if (depth > kMaxNesting) refuse("the configuration is nested too deeply for a script");
    pieces.offer(w);
    switch (j.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: w.nil(); return;
    case Json::value_t::boolean: w.boolean(j.get<bool>()); return;
    case Json::value_t::number_integer: w.integer(j.get<std::int64_t>()); return;
    case Json::value_t::number_unsigned: w.unsignedInteger(j.get<std::uint64_t>()); return;
    case Json::value_t::number_float: {
        const double d = j.get<double>();
        // JSON has no NaN or infinity, and JSON.stringify writes null for them too.
        if (std::isfinite(d)) w.real(d);
        else w.nil();
        return;
    }
    case Json::value_t::string: w.string(j.get_ref<const std::string&>()); return;
    case Json::value_t::array:
        w.arrayHeader(std::uint32_t(j.size()));
        for (const Json& item : j) encodeValue(w, item, depth + 1, pieces);
        return;
    case Json::value_t::object:
        w.mapHeader(std::uint32_t(j.size()));
        // Entries go out in the order the object holds them, which for ordered_json is insertion
        // order.
        for (auto it = j.begin(); it != j.end(); ++it) {
            w.string(it.key());
            encodeValue(w, it.value(), depth + 1, pieces);
        }
        return;
    case Json::value_t::binary: break;
    }
    refuse("binary data cannot be handed to a script");
}

// The sizes MsgWriter's choices of form give.
std::size_t unsignedSize(std::uint64_t value) {
    // Each size is the code byte plus the number's bytes: 300 needs cd and two more, so 3.
    if (value <= 0x7f) return 1;
    if (value <= UINT8_MAX) return 2;
    if (value <= UINT16_MAX) return 3;
    if (value <= UINT32_MAX) return 5;
    return 9;
}

std::size_t integerSize(std::int64_t value) {
    if (value >= 0) return unsignedSize(std::uint64_t(value));
    if (value >= -32) return 1;
    if (value >= INT8_MIN) return 2;
    if (value >= INT16_MIN) return 3;
    if (value >= INT32_MIN) return 5;
    return 9;
}

// A string of 40 bytes takes 42: the code, one length byte and the text.
std::size_t stringSize(std::size_t n) { return n + (n <= 31 ? 1 : n <= UINT8_MAX ? 2 : n <= UINT16_MAX ? 3 : 5); }

std::size_t containerHeaderSize(std::size_t count) { return count <= 15 ? 1 : count <= UINT16_MAX ? 3 : 5; }

// {"a":[1,300]} gives 1 for the map header, 2 for the key, 1 for the array header, then 1 and 3
// for the numbers: 8 bytes, just what encodeValue writes.
std::size_t sizeOf(const Json& j, int depth) {
    if (depth > kMaxNesting) refuse("the configuration is nested too deeply for a script");
    switch (j.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
    case Json::value_t::boolean: return 1;
    case Json::value_t::number_integer: return integerSize(j.get<std::int64_t>());
    case Json::value_t::number_unsigned: return unsignedSize(j.get<std::uint64_t>());
    case Json::value_t::number_float: return std::isfinite(j.get<double>()) ? 9 : 1;
    case Json::value_t::string: return stringSize(j.get_ref<const std::string&>().size());
    case Json::value_t::array: {
        std::size_t size = containerHeaderSize(j.size());
        for (const Json& item : j) size += sizeOf(item, depth + 1);
        return size;
    }
    case Json::value_t::object: {
        std::size_t size = containerHeaderSize(j.size());
        for (auto it = j.begin(); it != j.end(); ++it) size += stringSize(it.key().size()) + sizeOf(it.value(), depth + 1);
        return size;
    }
    case Json::value_t::binary: break;
    }
    refuse("binary data cannot be handed to a script");
}

// Maps this small are checked for repeated keys by comparing them all.
constexpr std::uint32_t kSmallMap = 16;
// A count on the wire is only a claim: room for more elements than this is
// made as they arrive. Reserving the whole claim would let a frame of a few
// bytes per element, nested, ask for many times its own size.
constexpr std::uint32_t kMostReserved = 256;

// The depth limit bounds the recursion, so nested input cannot exhaust the stack. On false, `out`
// may be half filled and has to be dropped.
bool decodeValue(MsgReader& r, Json& out, int depth) {
    if (depth > kMaxNesting) return false;
    MsgItem item;
    if (!r.next(item)) return false;
    using Kind = MsgItem::Kind;
    switch (item.kind) {
    case Kind::nil: out = nullptr; return true;
    case Kind::boolean: out = item.boolean; return true;
    case Kind::integer: out = item.integer; return true;
    case Kind::unsignedInteger: out = item.unsignedInteger; return true;
    case Kind::real:
        // As JSON.stringify gives them, whatever a host sent.
        if (std::isfinite(item.real)) out = item.real;
        else out = nullptr;
        return true;
    case Kind::string: out = std::string(item.string); return true;
    case Kind::array: {
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        items.reserve(std::min(item.count, kMostReserved));
        for (std::uint32_t i = 0; i < item.count; ++i)
            if (!decodeValue(r, items.emplace_back(), depth + 1)) return false;
        return true;
    }
    case Kind::map: {
        out = Json::object();
        auto& entries = out.get_ref<Json::object_t&>();
        entries.reserve(std::min(item.count, kMostReserved));
        std::unordered_set<std::string_view> seen;
        // The set pays off only for larger maps; with 16 entries, comparing them all takes at most
        // 120 comparisons.
        if (item.count > kSmallMap) seen.reserve(std::min(item.count, kMostReserved));
        for (std::uint32_t i = 0; i < item.count; ++i) {
            MsgItem key;
            if (!r.next(key) || key.kind != Kind::string) return false;
            if (item.count > kSmallMap) {
                // The set holds views into the message, which stays put, and not into the keys in
                // `entries`, whose text can move when the vector grows.
                if (!seen.insert(key.string).second) return false;
            } else {
                for (const auto& entry : entries)
                    if (entry.first == key.string) return false;
            }
            // Appending straight to the underlying vector skips the object's own key lookup, which
            // is why repeated keys are refused above. The reference holds only until the next
            // append, so the value is decoded into it at once.
            Json& slot = entries.emplace_back(std::string(key.string), nullptr).second;
            if (!decodeValue(r, slot, depth + 1)) return false;
        }
        return true;
    }
    }
    return false;
}

}  // namespace

std::string encodeJsonValue(const Json& value) {
    MsgWriter w;
    encodeValue(w, value, 0, Pieces{0, nullptr});
    // A member of a local is not moved implicitly; without std::move the whole encoding would be
    // copied.
    return std::move(w.out);
}

// The pieces joined in order are the same bytes as the one-string form gives.
void encodeJsonValue(const Json& value, std::size_t piece, const std::function<void(std::string_view)>& sink) {
    MsgWriter w;
    // The extra 64 KiB takes the overshoot past `piece`, so the buffer seldom has to grow.
    w.out.reserve(piece + 64 * 1024);
    encodeValue(w, value, 0, Pieces{piece, &sink});
    // offer() runs only before a value, so the end of the encoding is still in the buffer here.
    if (!w.out.empty()) sink(w.out);
}

std::size_t encodedJsonSize(const Json& value) { return sizeOf(value, 0); }

std::optional<Json> decodeJsonValue(std::string_view bytes) {
    MsgReader r(bytes);
    Json value;
    // The bytes must be exactly one value: 01 02 is refused because the second number is left
    // over.
    if (!decodeValue(r, value, 0) || r.remaining() != 0) return std::nullopt;
    return value;
}

}  // namespace vantrel::scriptwire
