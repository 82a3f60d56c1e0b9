/*
 * Runs one script's `main` inside a fresh QuickJS runtime and hands its result, or the reason it
 * failed, to a callback. runMain builds the engine on an allocator that counts bytes, decodes the
 * MessagePack configuration into engine values, evaluates the script, calls `main` and encodes
 * what it returned back to MessagePack. Two flags are shared along the way: one set by the
 * interrupt handler when time is up, one by the allocator when memory is refused. They are read
 * when a failure is named, because the engine's own error text cannot be relied on for either. The
 * built-ins the result writer needs must be fetched before the script is evaluated, and the
 * outcome is delivered while the engine still exists, ahead of its teardown.
 */
#include "common/javascript_engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

extern "C" {
#include <quickjs.h>
}

namespace vantrel::scriptengine {

using scriptwire::ConsoleLevel;
using scriptwire::Failure;
using scriptwire::kMaxNesting;
using scriptwire::MsgItem;
using scriptwire::MsgReader;
using scriptwire::MsgWriter;

namespace {

using Clock = std::chrono::steady_clock;

// The time limit of a run as the interrupt handler sees it. `hit` is not reset once set, so a
// later error in the same run is still reported as a time-out.
struct Deadline {
    Clock::time_point at;
    bool hit = false;
};

// QuickJS calls this now and then while it runs script code; a nonzero return stops the script
// with an error that its own try/catch cannot swallow.
int interruptWhenLate(JSRuntime*, void* opaque) {
    auto* deadline = static_cast<Deadline*>(opaque);
    if (Clock::now() < deadline->at) return 0;
    deadline->hit = true;
    return 1;
}

// The engine's allocator, with the same limit check as its own, so that a
// refused allocation is known for what it was. Each block carries its size.
// An allocation the system refuses (the process's own memory limit) counts
// as the limit too.
struct AllocationState {
    // Stays set for the rest of the run. A script that catches the refusal and still returns a
    // result succeeds, but any later engine error is then reported as memory.
    bool limitHit = false;
};

// The header is as wide as the strictest alignment, so the pointer behind it is aligned as well as
// the one malloc gave.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

// Reads the size stored in front of the block, so `ptr` must be non-null and must come from
// limitedMalloc or limitedRealloc.
std::size_t blockSize(const void* ptr) {
    std::size_t size = 0;
    std::memcpy(&size, static_cast<const char*>(ptr) - kBlockHeader, sizeof size);
    return size;
}

AllocationState& allocationOf(JSMallocState* s) { return *static_cast<AllocationState*>(s->opaque); }

// `grow` is the number of bytes to be added, headers included. With a limit of 100 and 80 in use,
// 20 more still fit and 21 are refused.
bool refuse(JSMallocState* s, std::size_t grow) {
    if (s->malloc_size + grow <= s->malloc_limit) return false;
    allocationOf(s).limitHit = true;
    return true;
}

void* limitedMalloc(JSMallocState* s, std::size_t size) {
    // The header counts against the limit too: with a 16-byte header, a request for 100 bytes is
    // charged as 116. limitedFree gives back the same sum.
    if (refuse(s, size + kBlockHeader)) return nullptr;
    auto* block = static_cast<char*>(std::malloc(size + kBlockHeader));
    if (!block) {
        allocationOf(s).limitHit = true;
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    s->malloc_count++;
    s->malloc_size += size + kBlockHeader;
    return block + kBlockHeader;
}

void limitedFree(JSMallocState* s, void* ptr) {
    if (!ptr) return;
    s->malloc_count--;
    // The size lies inside the block, so it has to be read before the block is freed.
    s->malloc_size -= blockSize(ptr) + kBlockHeader;
    std::free(static_cast<char*>(ptr) - kBlockHeader);
}

// Follows realloc's contract: a null `ptr` allocates, a zero size frees, and on a refusal the old
// block and the counters stay as they were.
void* limitedRealloc(JSMallocState* s, void* ptr, std::size_t size) {
    if (!ptr) return size == 0 ? nullptr : limitedMalloc(s, size);
    if (size == 0) {
        limitedFree(s, ptr);
        return nullptr;
    }
    const std::size_t old = blockSize(ptr);
    // The header was charged when the block was made, so just the growth is tested. From 100 to
    // 150 bytes asks for 50; shrinking is not held to the limit.
    if (size > old && refuse(s, size - old)) return nullptr;
    auto* block = static_cast<char*>(std::realloc(static_cast<char*>(ptr) - kBlockHeader, size + kBlockHeader));
    if (!block) {
        allocationOf(s).limitHit = true;
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    // The old size is taken off before the new one is added, so the unsigned total cannot drop
    // below zero when a block shrinks.
    s->malloc_size = s->malloc_size - old + size;
    return block + kBlockHeader;
}

// The engine's own starting threshold for a collection.
constexpr std::size_t kGcThreshold = 256 * 1024;

// Filled by position: allocate, free, reallocate, usable size. The order must match the fields of
// JSMallocFunctions.
const JSMallocFunctions kLimitedAllocator = {limitedMalloc, limitedFree, limitedRealloc, blockSize};

struct RuntimeDeleter {
    void operator()(JSRuntime* rt) const { JS_FreeRuntime(rt); }
};
struct ContextDeleter {
    void operator()(JSContext* ctx) const { JS_FreeContext(ctx); }
};

// Owns one JSValue of a context.
class Value {
public:
    // Takes over the caller's reference to `v`. The context must outlive this object, as the
    // destructor frees through it.
    Value(JSContext* ctx, JSValue v) : m_ctx(ctx), m_v(v) {}
    ~Value() { JS_FreeValue(m_ctx, m_v); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    // Lends the value without a new reference; it must not be freed or handed to a call that takes
    // ownership.
    JSValue get() const { return m_v; }
    // Hands the value over; this one then holds nothing.
    JSValue take() { return std::exchange(m_v, JS_UNDEFINED); }

private:
    JSContext* m_ctx;
    JSValue m_v;
};

// Converting an object may run a toString of the script's, so this can take time, allocate or
// fail; a failure gives the fixed text.
std::string toText(JSContext* ctx, JSValueConst v) {
    std::size_t length = 0;
    const char* text = JS_ToCStringLen(ctx, &length, v);
    if (!text) return "unknown error";
    std::string out(text, length);
    JS_FreeCString(ctx, text);
    return out;
}

std::string pendingErrorText(JSContext* ctx) {
    // JS_GetException takes the error out of the context, so nothing is pending afterwards and a
    // second call would not find the same error.
    Value exception(ctx, JS_GetException(ctx));
    return toText(ctx, exception.get());
}

// ---- console -------------------------------------------------------------------

struct ConsoleState {
    // Borrowed from runMain's caller and set before the console is installed.
    const Console* sink = nullptr;
    int lines = 0;
};

// console.log, .warn and .error: the arguments as texts, joined by a blank.
JSValue consoleWrite(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv, int level) {
    auto* state = static_cast<ConsoleState*>(JS_GetContextOpaque(ctx));
    // Past the cap nothing more reaches the app, so nothing more is built.
    if (!state || !*state->sink || state->lines > scriptwire::kConsoleLinesPerRun) return JS_UNDEFINED;
    std::string line;
    for (int i = 0; i < argc; ++i) {
        std::size_t length = 0;
        // Arguments are converted even when the line is already full, so a toString that throws
        // still throws into the script; the line is then neither sent nor counted.
        const char* text = JS_ToCStringLen(ctx, &length, argv[i]);
        if (!text) return JS_EXCEPTION;
        if (i > 0) line += ' ';
        // Keeps at most one byte beyond the cap from the texts, and utf8Prefix cuts the line
        // afterwards. With a cap of 10 and 8 bytes held, a text of 20 adds 3. The test also keeps
        // the unsigned subtraction from wrapping once blanks have pushed the line past the cap.
        if (line.size() <= scriptwire::kConsoleBytesSent)
            line.append(text, std::min(length, scriptwire::kConsoleBytesSent + 1 - line.size()));
        JS_FreeCString(ctx, text);
    }
    // One line more than the cap gets through on purpose: with a cap of 3, four are sent, and
    // AnswerReader replaces the fourth with its notice that output was dropped. Both sides count
    // from zero and must agree on this.
    ++state->lines;
    (*state->sink)(ConsoleLevel(level), scriptwire::utf8Prefix(line, scriptwire::kConsoleBytesSent));
    return JS_UNDEFINED;
}

void installConsole(JSContext* ctx) {
    Value global(ctx, JS_GetGlobalObject(ctx));
    // Held as a bare JSValue because the final define call takes ownership of it; wrapping it in
    // Value would free it twice.
    JSValue console = JS_NewObject(ctx);
    const std::pair<const char*, ConsoleLevel> methods[] = {
        {"log", ConsoleLevel::log}, {"warn", ConsoleLevel::warn}, {"error", ConsoleLevel::error}};
    for (const auto& [name, level] : methods)
        JS_SetPropertyStr(ctx, console, name, JS_NewCFunctionMagic(ctx, consoleWrite, name, 1, JS_CFUNC_generic_magic, int(level)));
    // Not enumerable, so it stays out of a loop over the global object, yet the script may replace
    // it.
    JS_DefinePropertyValueStr(ctx, global.get(), "console", console, JS_PROP_WRITABLE | JS_PROP_CONFIGURABLE);
}

// ---- configuration in ------------------------------------------------------------

// The configuration as engine values, as a JSON literal of it would give
// them, except that a "__proto__" key stays a key. JS_EXCEPTION when the
// engine refuses (out of memory); JS_UNINITIALIZED when the text is damaged.
JSValue readValue(JSContext* ctx, MsgReader& r, int depth) {
    // The top value has depth 0, so containers may nest down to kMaxNesting before the text counts
    // as damaged. The check also bounds this function's recursion.
    MsgItem item;
    if (depth > kMaxNesting || !r.next(item)) return JS_UNINITIALIZED;
    using Kind = MsgItem::Kind;
    switch (item.kind) {
    case Kind::nil: return JS_NULL;
    case Kind::boolean: return JS_NewBool(ctx, item.boolean);
    case Kind::integer: return JS_NewInt64(ctx, item.integer);
    case Kind::unsignedInteger:
        // Values above INT64_MAX become doubles here; JS_NewInt64 itself turns to a double beyond
        // 32 bits. So 9007199254740993 arrives as 9007199254740992, as it would from a literal.
        return item.unsignedInteger <= std::uint64_t(INT64_MAX) ? JS_NewInt64(ctx, std::int64_t(item.unsignedInteger))
                                                               : JS_NewFloat64(ctx, double(item.unsignedInteger));
    case Kind::real: return JS_NewFloat64(ctx, item.real);
    case Kind::string: return JS_NewStringLen(ctx, item.string.data(), item.string.size());
    case Kind::array: {
        Value array(ctx, JS_NewArray(ctx));
        if (JS_IsException(array.get())) return JS_EXCEPTION;
        for (std::uint32_t i = 0; i < item.count; ++i) {
            JSValue element = readValue(ctx, r, depth + 1);
            // Neither marker holds a reference, so returning it is enough; the half-built array is
            // released by its Value.
            if (JS_IsException(element) || JS_IsUninitialized(element)) return element;
            // Takes ownership of `element` even when it fails, so there is nothing to free on the
            // error path.
            if (JS_DefinePropertyValueUint32(ctx, array.get(), i, element, JS_PROP_C_W_E) < 0) return JS_EXCEPTION;
        }
        return array.take();
    }
    case Kind::map: {
        Value object(ctx, JS_NewObject(ctx));
        if (JS_IsException(object.get())) return JS_EXCEPTION;
        for (std::uint32_t i = 0; i < item.count; ++i) {
            MsgItem key;
            if (!r.next(key) || key.kind != Kind::string) return JS_UNINITIALIZED;
            JSValue member = readValue(ctx, r, depth + 1);
            if (JS_IsException(member) || JS_IsUninitialized(member)) return member;
            const JSAtom atom = JS_NewAtomLen(ctx, key.string.data(), key.string.size());
            if (atom == JS_ATOM_NULL) {
                // The member does not belong to the object yet, so it must be released here.
                JS_FreeValue(ctx, member);
                return JS_EXCEPTION;
            }
            // Defining instead of setting bypasses setters on the prototype. The call takes
            // `member` but not `atom`, which is freed next on success and failure alike. A
            // repeated key overwrites the earlier value.
            const int defined = JS_DefinePropertyValue(ctx, object.get(), atom, member, JS_PROP_C_W_E);
            JS_FreeAtom(ctx, atom);
            if (defined < 0) return JS_EXCEPTION;
        }
        return object.take();
    }
    }
    return JS_UNINITIALIZED;
}

// ---- result out ------------------------------------------------------------------

// The built-ins the result reader relies on, taken before the script runs so
// that the script cannot swap them.
struct Intrinsics {
    JSContext* ctx;
    JSValue objectPrototype = JS_UNDEFINED;
    JSValue arrayPrototype = JS_UNDEFINED;
    JSValue numberValueOf = JS_UNDEFINED;
    JSValue stringValueOf = JS_UNDEFINED;
    JSValue booleanValueOf = JS_UNDEFINED;
    JSValue bigIntValueOf = JS_UNDEFINED;
    JSAtom toJSON = JS_ATOM_NULL;
    JSAtom length = JS_ATOM_NULL;

    // Must run before any script code, while the global constructors and their prototypes are
    // still the engine's own. It has to be destroyed before the context.
    explicit Intrinsics(JSContext* c) : ctx(c) {
        Value global(ctx, JS_GetGlobalObject(ctx));
        const auto prototypeOf = [&](const char* name) {
            Value constructor(ctx, JS_GetPropertyStr(ctx, global.get(), name));
            return JS_GetPropertyStr(ctx, constructor.get(), "prototype");
        };
        const auto valueOf = [&](const char* name) {
            Value prototype(ctx, prototypeOf(name));
            return JS_GetPropertyStr(ctx, prototype.get(), "valueOf");
        };
        objectPrototype = prototypeOf("Object");
        arrayPrototype = prototypeOf("Array");
        numberValueOf = valueOf("Number");
        stringValueOf = valueOf("String");
        booleanValueOf = valueOf("Boolean");
        bigIntValueOf = valueOf("BigInt");
        // Made once per run, so that looking up these names on every object does not build the key
        // again.
        toJSON = JS_NewAtom(ctx, "toJSON");
        length = JS_NewAtom(ctx, "length");
    }
    ~Intrinsics() {
        for (JSValue v : {objectPrototype, arrayPrototype, numberValueOf, stringValueOf, booleanValueOf, bigIntValueOf})
            JS_FreeValue(ctx, v);
        JS_FreeAtom(ctx, toJSON);
        JS_FreeAtom(ctx, length);
    }
    Intrinsics(const Intrinsics&) = delete;
    Intrinsics& operator=(const Intrinsics&) = delete;
};

// Writes what `main` gave as MessagePack, reading it as JSON.stringify does:
// toJSON is called, boxed numbers, texts and booleans are unboxed, undefined,
// functions and symbols are left out of objects and are null in arrays,
// numbers that are not finite are null, a cycle or a BigInt is a TypeError.
// Numbers come out as a JSON reader would take the engine's text of them.
class ResultWriter {
public:
    // `engine` means an error is pending in the context and engineFailure can fetch it. The last
    // three are found by the writer itself, with no error pending, so runMain words them.
    enum class Stop { none, engine, tooLarge, tooDeep, notUnicode };

    // `interrupted` and `outOfMemory` tell when the run was stopped by its limits.
    ResultWriter(JSContext* ctx, const Intrinsics& intrinsics, std::size_t sizeCap, const bool& interrupted,
                 const bool& outOfMemory)
        : m_ctx(ctx), m_in(intrinsics), m_cap(sizeCap), m_interrupted(interrupted), m_outOfMemory(outOfMemory) {}

    MsgWriter out;
    Stop stop = Stop::none;

    // Takes `value`; false when stopped (a pending engine error, or `stop`).
    bool writeTop(JSValue value) {
        JSValue checked = check(value, Key{Key::Kind::top});
        if (JS_IsException(checked)) return fail(Stop::engine);
        // A `main` that returns nothing, or a function, ends as nil. AnswerReader then refuses it,
        // since it accepts an object alone.
        if (JS_IsUndefined(checked)) {
            out.nil();
            return true;
        }
        return emit(checked, 0);
    }

private:
    // The key a value was found under, kept unconverted because just a toJSON method asks for it:
    // an empty text at the top, "3" for the fourth element, the name for a member.
    struct Key {
        enum class Kind { top, index, atom } kind;
        std::int64_t index = 0;
        JSAtom atom = JS_ATOM_NULL;
    };

    bool fail(Stop why) {
        stop = why;
        return false;
    }

    JSValue keyText(const Key& key) const {
        switch (key.kind) {
        case Key::Kind::top: return JS_NewString(m_ctx, "");
        case Key::Kind::index: return JS_NewString(m_ctx, std::to_string(key.index).c_str());
        case Key::Kind::atom: return JS_AtomToString(m_ctx, key.atom);
        }
        return JS_UNDEFINED;
    }

    // toJSON, then what is left out: undefined when the value is skipped.
    JSValue check(JSValue v, const Key& key) {
        // Takes ownership of `v` and returns an owned value or a marker. Primitives other than
        // BigInt are not asked for toJSON, as the standard has it; a script can define
        // BigInt.prototype.toJSON to get big integers through.
        if (JS_IsObject(v) || JS_IsBigInt(m_ctx, v)) {
            Value f(m_ctx, JS_GetProperty(m_ctx, v, m_in.toJSON));
            if (JS_IsException(f.get())) {
                JS_FreeValue(m_ctx, v);
                return JS_EXCEPTION;
            }
            if (JS_IsFunction(m_ctx, f.get())) {
                Value k(m_ctx, keyText(key));
                JSValue argument = k.get();
                JSValue replaced = JS_Call(m_ctx, f.get(), v, 1, &argument);
                JS_FreeValue(m_ctx, v);
                // The replacement is not asked for a toJSON of its own; it goes straight on to the
                // sorting below. A Date thus becomes its ISO text.
                v = replaced;
                if (JS_IsException(v)) return v;
            }
        }
        switch (JS_VALUE_GET_NORM_TAG(v)) {
        case JS_TAG_OBJECT:
            if (!JS_IsFunction(m_ctx, v)) return v;
            break;
        case JS_TAG_STRING:
        case JS_TAG_INT:
        case JS_TAG_FLOAT64:
        case JS_TAG_BOOL:
        case JS_TAG_NULL:
        case JS_TAG_BIG_INT: return v;
        default: break;
        }
        // Functions, symbols and undefined end here; the caller decides whether that means a gap
        // or a null.
        JS_FreeValue(m_ctx, v);
        return JS_UNDEFINED;
    }

    enum class Box { none, number, string, boolean, bigInt, error };

    // Which primitive an object boxes. Only objects with another prototype
    // than a plain object's or an array's are asked; the valueOf of each kind
    // accepts its own boxes only.
    Box boxOf(JSValueConst v, bool& boxedBoolean) {
        Value prototype(m_ctx, JS_GetPrototype(m_ctx, v));
        if (JS_IsException(prototype.get())) return Box::error;
        const JSValueConst p = prototype.get();
        // Settles plain objects and arrays without the four calls below, each of which would raise
        // and discard an error.
        if (JS_IsNull(p) || JS_VALUE_GET_PTR(p) == JS_VALUE_GET_PTR(m_in.objectPrototype) ||
            JS_VALUE_GET_PTR(p) == JS_VALUE_GET_PTR(m_in.arrayPrototype))
            return Box::none;
        const std::pair<JSValueConst, Box> probes[] = {{m_in.numberValueOf, Box::number},
                                                        {m_in.stringValueOf, Box::string},
                                                        {m_in.booleanValueOf, Box::boolean},
                                                        {m_in.bigIntValueOf, Box::bigInt}};
        for (const auto& [valueOf, box] : probes) {
            Value primitive(m_ctx, JS_Call(m_ctx, valueOf, v, 0, nullptr));
            if (!JS_IsException(primitive.get())) {
                // The unboxed primitive has to be tested, not the object: `new Boolean(false)` is
                // itself truthy.
                if (box == Box::boolean) boxedBoolean = JS_ToBool(m_ctx, primitive.get()) > 0;
                return box;
            }
            // Clears the TypeError of a probe that did not match, so it does not linger as a
            // pending error. A Map or a class instance fails all four probes and is written as an
            // ordinary object.
            Value refused(m_ctx, JS_GetException(m_ctx));
            // A stop of the run is not an answer to the probe.
            if (m_interrupted || m_outOfMemory) {
                // Puts the error back so that engineFailure finds one pending.
                JS_Throw(m_ctx, refused.take());
                return Box::error;
            }
        }
        return Box::none;
    }

    bool tooLarge() const { return out.out.size() > m_cap; }

    bool writeNumber(double d) {
        if (!std::isfinite(d)) {
            out.nil();
        } else if (d != std::trunc(d) || std::fabs(d) >= 1e21) {
            // 1.5 has a fraction, and from 1e21 on the engine's text has an exponent; a JSON
            // reader takes both as real numbers.
            out.real(d);
        } else if (std::fabs(d) <= 9007199254740992.0) {
            out.integer(std::int64_t(d));  // exact; -0 is 0 as in its text
        } else {
            // Beyond 2^53 the engine's text of the number is its shortest
            // form padded with zeros: that text is what a reader saw.
            Value number(m_ctx, JS_NewFloat64(m_ctx, d));
            const std::string text = toText(m_ctx, number.get());
            const char* end = text.data() + text.size();
            std::int64_t i = 0;
            std::uint64_t u = 0;
            // The whole text must parse. 2^60 prints as 1152921504606847000 and is written as that
            // integer; 1e19 is too large for the signed type and goes out unsigned; 1e20 fits
            // neither and stays real.
            if (auto [p, ec] = std::from_chars(text.data(), end, i); ec == std::errc() && p == end) out.integer(i);
            else if (auto [q, ec2] = std::from_chars(text.data(), end, u); ec2 == std::errc() && q == end)
                out.unsignedInteger(u);
            else out.real(d);
        }
        return true;
    }

    // An engine text with a lone surrogate has no UTF-8 form: the engine
    // writes it as the bytes ED A0..BF xx.
    static bool isUnicode(std::string_view s) {
        // ED followed by 80..9F is an ordinary character, such as U+D000, and passes; U+D800 comes
        // as ED A0 80 and is refused. Proper surrogate pairs arrive as four-byte sequences and do
        // not match.
        for (std::size_t at = s.find('\xed'); at != std::string_view::npos; at = s.find('\xed', at + 1))
            if (at + 1 < s.size() && static_cast<unsigned char>(s[at + 1]) >= 0xa0) return false;
        return true;
    }

    bool writeText(const char* text, std::size_t length) {
        const std::string_view s(text, length);
        // Tested before copying, so an oversized text does not enter the buffer. With a cap of 100
        // and 90 bytes written, a text of 10 fits and 11 does not; the inner min makes the room
        // zero instead of wrapping once the buffer is past the cap.
        if (length > m_cap - std::min(m_cap, out.out.size())) return fail(Stop::tooLarge);
        if (!isUnicode(s)) return fail(Stop::notUnicode);
        out.string(s);
        return true;
    }

    // Takes `v`, a value check() kept.
    bool emit(JSValue value, int depth) {
        // Frees the value on whichever path leaves the function.
        Value v(m_ctx, value);
        switch (JS_VALUE_GET_NORM_TAG(v.get())) {
        case JS_TAG_OBJECT: return emitObject(v.get(), depth);
        case JS_TAG_STRING: {
            std::size_t length = 0;
            const char* text = JS_ToCStringLen(m_ctx, &length, v.get());
            if (!text) return fail(Stop::engine);
            const bool written = writeText(text, length);
            JS_FreeCString(m_ctx, text);
            return written;
        }
        case JS_TAG_INT: out.integer(JS_VALUE_GET_INT(v.get())); return true;
        case JS_TAG_FLOAT64: return writeNumber(JS_VALUE_GET_FLOAT64(v.get()));
        case JS_TAG_BOOL: out.boolean(JS_VALUE_GET_BOOL(v.get())); return true;
        case JS_TAG_BIG_INT:
            // Raised inside the engine so that it reaches the app along the same path as an error
            // the script threw.
            JS_ThrowTypeError(m_ctx, "bigint are forbidden in JSON.stringify");
            return fail(Stop::engine);
        default: out.nil(); return true;
        }
    }

    bool emitObject(JSValueConst v, int depth) {
        bool boxedBoolean = false;
        switch (boxOf(v, boxedBoolean)) {
        case Box::error: return fail(Stop::engine);
        case Box::number: {
            double d = 0;
            if (JS_ToFloat64(m_ctx, &d, v) < 0) return fail(Stop::engine);
            return writeNumber(d);
        }
        case Box::string: {
            Value text(m_ctx, JS_ToString(m_ctx, v));
            if (JS_IsException(text.get())) return fail(Stop::engine);
            // The unboxed text goes through emit again at the same depth, since a box is not a
            // level of nesting.
            return emit(text.take(), depth);
        }
        case Box::boolean: out.boolean(boxedBoolean); return true;
        case Box::bigInt:
            JS_ThrowTypeError(m_ctx, "bigint are forbidden in JSON.stringify");
            return fail(Stop::engine);
        case Box::none: break;
        }
        // Compares identities with the enclosing objects alone. An object used twice side by side,
        // as in {a: x, b: x}, is written twice; one that contains itself is an error.
        void* const self = JS_VALUE_GET_PTR(v);
        for (const void* open : m_open)
            if (open == self) {
                JS_ThrowTypeError(m_ctx, "circular reference");
                return fail(Stop::engine);
            }
        if (depth >= kMaxNesting) return fail(Stop::tooDeep);
        m_open.push_back(self);
        // Negative means the engine raised an error, as for a revoked Proxy. A Proxy around an
        // array counts as an array, so emitArray reads it through ordinary property access.
        const int isArray = JS_IsArray(m_ctx, v);
        const bool written = isArray < 0 ? fail(Stop::engine) : isArray ? emitArray(v, depth) : emitMap(v, depth);
        m_open.pop_back();
        return written;
    }

    bool emitArray(JSValueConst v, int depth) {
        Value lengthValue(m_ctx, JS_GetProperty(m_ctx, v, m_in.length));
        double length = 0;
        if (JS_IsException(lengthValue.get()) || JS_ToFloat64(m_ctx, &length, lengthValue.get()) < 0)
            return fail(Stop::engine);
        // Written this way round so that NaN, which a Proxy may report as its length, becomes 0 as
        // well.
        if (!(length > 0)) length = 0;
        // Every element takes at least a byte.
        if (length > double(m_cap) || length > double(UINT32_MAX)) return fail(Stop::tooLarge);
        const auto count = std::uint32_t(length);
        // The count is fixed before the elements are read, so exactly that many values must
        // follow. This is why an undefined element becomes nil, including a hole or one that a
        // getter removed meanwhile.
        out.arrayHeader(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            JSValue element = JS_GetPropertyUint32(m_ctx, v, i);
            if (JS_IsException(element)) return fail(Stop::engine);
            element = check(element, Key{Key::Kind::index, i});
            if (JS_IsException(element)) return fail(Stop::engine);
            if (JS_IsUndefined(element)) out.nil();
            else if (!emit(element, depth + 1)) return false;
            if (tooLarge()) return fail(Stop::tooLarge);
        }
        return true;
    }

    bool emitMap(JSValueConst v, int depth) {
        JSPropertyEnum* names = nullptr;
        std::uint32_t count = 0;
        // Own enumerable text keys, listed before any member is read. A key that a getter adds
        // later is not written; one it deletes reads as undefined and is skipped.
        if (JS_GetOwnPropertyNames(m_ctx, &names, &count, v, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0)
            return fail(Stop::engine);
        const auto freeNames = [&] {
            for (std::uint32_t i = 0; i < count; ++i) JS_FreeAtom(m_ctx, names[i].atom);
            js_free(m_ctx, names);
        };
        // The number of members is not known yet, because undefined ones are left out; closeMap
        // settles the header with the count actually written.
        const std::size_t header = out.openMap();
        std::uint32_t written = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const JSAtom atom = names[i].atom;
            JSValue member = JS_GetProperty(m_ctx, v, atom);
            if (!JS_IsException(member)) member = check(member, Key{Key::Kind::atom, 0, atom});
            if (JS_IsException(member)) {
                freeNames();
                return fail(Stop::engine);
            }
            // Must come before the key is written, or the map would hold a key without a value.
            if (JS_IsUndefined(member)) continue;
            const char* key = JS_AtomToCString(m_ctx, atom);
            const bool keyWritten = key && writeText(key, std::strlen(key));
            if (key) JS_FreeCString(m_ctx, key);
            if (!keyWritten) {
                // emit has not taken the member yet, so it is freed here; after the emit call
                // below it must not be.
                JS_FreeValue(m_ctx, member);
                freeNames();
                return key ? false : fail(Stop::engine);
            }
            if (!emit(member, depth + 1) || tooLarge()) {
                freeNames();
                // With no stop recorded, emit succeeded and it was the size check that failed.
                return stop == Stop::none ? fail(Stop::tooLarge) : false;
            }
            ++written;
        }
        freeNames();
        out.closeMap(header, written);
        return true;
    }

    JSContext* m_ctx;
    const Intrinsics& m_in;
    std::size_t m_cap;
    // References rather than copies: getters and toJSON run script code during writing, so the
    // limits can be hit midway.
    const bool& m_interrupted;
    const bool& m_outOfMemory;
    std::vector<const void*> m_open;  // the objects being written, for the cycle check
};

}  // namespace

void runMain(std::string_view script, std::string_view config, const Limits& limits, const Console& console,
             const std::function<void(const Outcome&)>& deliver) {
    // Declared ahead of the runtime so that it outlives it: tearing the engine down still frees
    // through this state.
    AllocationState allocation;
    std::unique_ptr<JSRuntime, RuntimeDeleter> runtime(JS_NewRuntime2(&kLimitedAllocator, &allocation));
    if (!runtime) return deliver(Outcome{Failure::memory, "Cannot create the script engine"});
    JS_SetMemoryLimit(runtime.get(), limits.memoryLimit);
    // Runaway recursion in the script meets this bound and becomes an engine error.
    JS_SetMaxStackSize(runtime.get(), 1024 * 1024);
    // The clock starts here, so building the configuration and writing the result use up the same
    // time as the script.
    Deadline deadline{Clock::now() + limits.timeLimit};
    JS_SetInterruptHandler(runtime.get(), interruptWhenLate, &deadline);

    std::unique_ptr<JSContext, ContextDeleter> context(JS_NewContext(runtime.get()));
    if (!context) return deliver(Outcome{Failure::memory, "Cannot create the script engine"});
    JSContext* ctx = context.get();
    ConsoleState consoleState{&console};
    JS_SetContextOpaque(ctx, &consoleState);
    installConsole(ctx);
    // Has to stay above the first JS_Eval, or the script could supply its own versions.
    const Intrinsics intrinsics(ctx);

    // The failure behind a pending engine error: the limits first, as the
    // engine's own text for them may be only "null".
    const auto engineFailure = [&] {
        // The text is fetched before the flags are tested because the conversion may itself run
        // script code and hit a limit.
        std::string text = pendingErrorText(ctx);
        if (deadline.hit) return Outcome{Failure::time, {}};
        if (allocation.limitHit) return Outcome{Failure::memory, {}};
        return Outcome{Failure::script, std::move(text)};
    };

    // No collection while the configuration is built: it is all reachable.
    JS_SetGCThreshold(runtime.get(), SIZE_MAX);
    MsgReader reader(config);
    Value configValue(ctx, readValue(ctx, reader, 0));
    // Restored before the script runs; otherwise its cyclic garbage would pile up until the memory
    // limit.
    JS_SetGCThreshold(runtime.get(), kGcThreshold);
    if (JS_IsException(configValue.get())) return deliver(engineFailure());
    // Bytes left over after the first value count as damage too.
    if (JS_IsUninitialized(configValue.get()) || reader.remaining() != 0)
        return deliver(Outcome{Failure::script, "The configuration could not be read"});

    // The parser reads one byte past the text: it must end with a zero.
    const std::string source(script);
    Value evaluated(ctx, JS_Eval(ctx, source.c_str(), source.size(), "<script>", JS_EVAL_TYPE_GLOBAL));
    if (JS_IsException(evaluated.get())) return deliver(engineFailure());
    // Evaluating the name also finds a `main` declared with const or let, which is not a property
    // of the global object. A missing one gives the engine's ReferenceError.
    Value main(ctx, JS_Eval(ctx, "main", 4, "<script>", JS_EVAL_TYPE_GLOBAL));
    if (JS_IsException(main.get())) return deliver(engineFailure());
    JSValue argument = configValue.get();
    Value result(ctx, JS_Call(ctx, main.get(), JS_UNDEFINED, 1, &argument));
    if (JS_IsException(result.get())) return deliver(engineFailure());

    // The result may not take more room than the engine's text of it could have.
    ResultWriter writer(ctx, intrinsics, limits.memoryLimit, deadline.hit, allocation.limitHit);
    // Results are mostly about as large as what came in: room for that up
    // front spares copies of a growing buffer.
    writer.out.out.reserve(std::min(limits.memoryLimit, config.size() + config.size() / 4 + 4096));
    bool written = false;
    // The output buffer grows outside the engine's allocator, so a refusal by the system shows up
    // as this exception and not through limitHit.
    try {
        written = writer.writeTop(result.take());
    } catch (const std::bad_alloc&) {
        return deliver(Outcome{Failure::memory, {}});
    }
    if (!written) {
        switch (writer.stop) {
        case ResultWriter::Stop::tooLarge: return deliver(Outcome{Failure::memory, {}});
        case ResultWriter::Stop::tooDeep:
            return deliver(Outcome{Failure::script, "RangeError: the result is nested deeper than " +
                                                        std::to_string(kMaxNesting) + " levels"});
        case ResultWriter::Stop::notUnicode:
            return deliver(Outcome{Failure::script, "TypeError: the result holds a text that is not valid Unicode"});
        case ResultWriter::Stop::engine:
        case ResultWriter::Stop::none: return deliver(engineFailure());
        }
    }
    // No failure set means success, and the text is then the MessagePack result.
    deliver(Outcome{std::nullopt, std::move(writer.out.out)});
}

}  // namespace vantrel::scriptengine
