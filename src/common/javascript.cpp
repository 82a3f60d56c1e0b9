#include "common/javascript.h"

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" {
#include <quickjs.h>
}

namespace vantrel {

namespace {

using Clock = std::chrono::steady_clock;

struct Deadline {
    Clock::time_point at;
    bool hit = false;
};

int interruptWhenLate(JSRuntime*, void* opaque) {
    auto* deadline = static_cast<Deadline*>(opaque);
    if (Clock::now() < deadline->at) return 0;
    deadline->hit = true;
    return 1;
}

// The engine's allocator, with the same limit check as its own, so that a
// refused allocation is known for what it was. Each block carries its size.
struct AllocationState {
    bool limitHit = false;
};

constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

std::size_t blockSize(const void* ptr) {
    std::size_t size = 0;
    std::memcpy(&size, static_cast<const char*>(ptr) - kBlockHeader, sizeof size);
    return size;
}

bool refuse(JSMallocState* s, std::size_t grow) {
    if (s->malloc_size + grow <= s->malloc_limit) return false;
    static_cast<AllocationState*>(s->opaque)->limitHit = true;
    return true;
}

void* limitedMalloc(JSMallocState* s, std::size_t size) {
    if (refuse(s, size + kBlockHeader)) return nullptr;
    auto* block = static_cast<char*>(std::malloc(size + kBlockHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    s->malloc_count++;
    s->malloc_size += size + kBlockHeader;
    return block + kBlockHeader;
}

void limitedFree(JSMallocState* s, void* ptr) {
    if (!ptr) return;
    s->malloc_count--;
    s->malloc_size -= blockSize(ptr) + kBlockHeader;
    std::free(static_cast<char*>(ptr) - kBlockHeader);
}

void* limitedRealloc(JSMallocState* s, void* ptr, std::size_t size) {
    if (!ptr) return size == 0 ? nullptr : limitedMalloc(s, size);
    if (size == 0) {
        limitedFree(s, ptr);
        return nullptr;
    }
    const std::size_t old = blockSize(ptr);
    if (size > old && refuse(s, size - old)) return nullptr;
    auto* block = static_cast<char*>(std::realloc(static_cast<char*>(ptr) - kBlockHeader, size + kBlockHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    s->malloc_size = s->malloc_size - old + size;
    return block + kBlockHeader;
}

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
    Value(JSContext* ctx, JSValue v) : m_ctx(ctx), m_v(v) {}
    ~Value() { JS_FreeValue(m_ctx, m_v); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    JSValue get() const { return m_v; }

private:
    JSContext* m_ctx;
    JSValue m_v;
};

QString toText(JSContext* ctx, JSValueConst v) {
    const char* text = JS_ToCString(ctx, v);
    if (!text) return QStringLiteral("unknown error");
    QString out = QString::fromUtf8(text);
    JS_FreeCString(ctx, text);
    return out;
}

QString pendingErrorText(JSContext* ctx) {
    Value exception(ctx, JS_GetException(ctx));
    return toText(ctx, exception.get());
}

void throwUnlessWithinMemory(const AllocationState& allocation, const ScriptLimits& limits) {
    if (allocation.limitHit)
        throw ScriptMemoryError(QStringLiteral("Script ran out of memory (limit %1 bytes)").arg(limits.memoryLimit));
}

}  // namespace

Json evaluateJavaScript(const QString& program, const ScriptLimits& limits) {
    AllocationState allocation;
    std::unique_ptr<JSRuntime, RuntimeDeleter> runtime(JS_NewRuntime2(&kLimitedAllocator, &allocation));
    if (!runtime) throw ScriptError(QStringLiteral("Cannot create the script engine"));
    JS_SetMemoryLimit(runtime.get(), limits.memoryLimit);
    JS_SetMaxStackSize(runtime.get(), 1024 * 1024);
    Deadline deadline{Clock::now() + limits.timeLimit};
    JS_SetInterruptHandler(runtime.get(), interruptWhenLate, &deadline);

    std::unique_ptr<JSContext, ContextDeleter> context(JS_NewContext(runtime.get()));
    if (!context) throw ScriptError(QStringLiteral("Cannot create the script engine"));
    JSContext* ctx = context.get();

    const QByteArray source = program.toUtf8();
    Value result(ctx, JS_Eval(ctx, source.constData(), std::size_t(source.size()), "<script>", JS_EVAL_TYPE_GLOBAL));
    if (JS_IsException(result.get())) {
        const QString error = pendingErrorText(ctx);
        if (deadline.hit)
            throw ScriptTimeoutError(QStringLiteral("Script timed out after %1 ms").arg(limits.timeLimit.count()));
        throwUnlessWithinMemory(allocation, limits);
        throw ScriptError(error);
    }

    Value json(ctx, JS_JSONStringify(ctx, result.get(), JS_UNDEFINED, JS_UNDEFINED));
    if (JS_IsException(json.get())) {
        const QString error = pendingErrorText(ctx);
        throwUnlessWithinMemory(allocation, limits);
        throw ScriptError(error);
    }
    if (JS_IsUndefined(json.get())) return Json(nullptr);
    return parseJson(toText(ctx, json.get()));
}

Json runScriptMain(const QString& script, const Json& config, const ScriptLimits& limits) {
    const QString program = QStringLiteral("      ") + script + QStringLiteral("\n      main(") + dumpJson(config) +
                            QStringLiteral(")\n    ");
    Json result = evaluateJavaScript(program, limits);
    if (!result.is_object())
        throw ScriptError(QStringLiteral("type '%1' is not a subtype of type 'Map<String, dynamic>'").arg(jsonKindName(result)));
    return result;
}

}  // namespace vantrel
