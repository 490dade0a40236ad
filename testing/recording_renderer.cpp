/*
 * Stands in for the renderer: each generated method records its vtable slot, name and numeric
 * arguments into calls_ while recording_ is on, then answers a neutral value, and the queries
 * below read that log back. The variant with options adds the DMGLRenderOptions methods, and its
 * GetRenderFlags answers the flags and result it was built with.
 */
#include "testing/recording_renderer.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <utility>

namespace ov::testing {

namespace {

// An argument whose data the recorder does not copy.
struct Unrecorded {};

template <class T>
std::vector<double> Values(const T* p, int n) {
  // A null array records nothing, not n zeros.
  std::vector<double> values;
  if (p)
    for (int i = 0; i < n; ++i) values.push_back(static_cast<double>(p[i]));
  return values;
}

void Append(std::vector<double>& out, Unrecorded) {}
void Append(std::vector<double>& out, const std::vector<double>& values) {
  out.insert(out.end(), values.begin(), values.end());
}
template <class T>
  requires std::is_arithmetic_v<T>
void Append(std::vector<double>& out, T value) {
  out.push_back(static_cast<double>(value));
}

template <class... Args>
std::vector<double> Recorded(const Args&... args) {
  std::vector<double> out;
  (Append(out, args), ...);
  return out;
}

constexpr GLubyte kEmptyString[1] = {0};

// DMGLRenderOptions' methods follow IUnknown's three; GetRenderFlags is the eighth.
constexpr int kOptionsFirstSlot = 3;
// Reserved1 to Reserved7 fill slots 3 to 9, leaving slot 10 for GetRenderFlags.
constexpr int kGetRenderFlagsSlot = kOptionsFirstSlot + 7;

template <class R>
R Answer() {
  if constexpr (std::is_void_v<R>)
    return;
  else if constexpr (std::is_pointer_v<R>)
    return kEmptyString;
  else
    return R{};
}

std::string FormatCall(const RendererCall& call) {
  std::string text(call.name);
  text += '(';
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    char number[32];
    // %g keeps whole numbers short, so a call F with 1 and 0.5 reads F(1, 0.5).
    std::snprintf(number, sizeof number, "%s%g", i ? ", " : "", call.args[i]);
    text += number;
  }
  return text + ')';
}

}  // namespace

void RecordingRenderer::Record(int slot, std::string_view name, std::vector<double> args) {
  // While recording is off, calls are dropped, not queued.
  if (recording_) calls_.push_back({slot, name, std::move(args)});
}

std::vector<std::string_view> RecordingRenderer::Names() const {
  std::vector<std::string_view> names;
  for (const auto& call : calls_) names.push_back(call.name);
  return names;
}

std::size_t RecordingRenderer::Count(std::string_view name) const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [&](const RendererCall& c) { return c.name == name; }));
}

std::vector<std::vector<double>> RecordingRenderer::ArgsOf(std::string_view name) const {
  std::vector<std::vector<double>> args;
  // Gives one argument list per matching call, in call order.
  for (const auto& call : calls_)
    if (call.name == name) args.push_back(call.args);
  return args;
}

std::string RecordingRenderer::Transcript() const {
  std::string text;
  for (const auto& call : calls_) text += FormatCall(call) + '\n';
  return text;
}

// Every method records its slot, its name and its arguments, then answers the
// neutral value of its return type.
#define OV_GL_N(p, n) Values(p, n)
#define OV_GL_DATA(p) Unrecorded{}
#define OV_GL_ENTRY(ret, name, params, args)                 \
  ret STDMETHODCALLTYPE RecordingRenderer::name params {     \
    constexpr int slot = ::ov::GlRendererSlot(#name);        \
    static_assert(slot > 0);                                 \
    Record(slot, #name, Recorded args);                      \
    return Answer<ret>();                                    \
  }
#include "kernel/gl_entry_points.inc"

#define OV_OPTIONS_PLACEHOLDER(n)                                             \
  HRESULT STDMETHODCALLTYPE RecordingRendererWithOptions::Reserved##n() {     \
    Record(kOptionsFirstSlot + n - 1, "Reserved" #n, {});                      \
    return E_NOTIMPL;                                                         \
  }
OV_OPTIONS_PLACEHOLDER(1)
OV_OPTIONS_PLACEHOLDER(2)
OV_OPTIONS_PLACEHOLDER(3)
OV_OPTIONS_PLACEHOLDER(4)
OV_OPTIONS_PLACEHOLDER(5)
OV_OPTIONS_PLACEHOLDER(6)
OV_OPTIONS_PLACEHOLDER(7)
#undef OV_OPTIONS_PLACEHOLDER

HRESULT STDMETHODCALLTYPE RecordingRendererWithOptions::GetRenderFlags(LONG* flags) {
  // Recorded before any check, so failing calls are counted too; a failing result wins over a null
  // pointer.
  Record(kGetRenderFlagsSlot, "GetRenderFlags", {});
  if (FAILED(result_)) return result_;
  if (!flags) return E_POINTER;
  *flags = flags_;
  return S_OK;
}

ComPtr<RecordingRenderer> MakeRecordingRenderer() {
  // The single reference moves from the new object to the returned pointer without an extra
  // AddRef.
  return ComPtr<RecordingRenderer>::Attach(ComObject<RecordingRenderer>::Create().Detach());
}

ComPtr<RecordingRenderer> MakeRecordingRenderer(LONG flags, HRESULT result) {
  return ComPtr<RecordingRenderer>::Attach(ComObject<RecordingRendererWithOptions>::Create(flags, result).Detach());
}

}  // namespace ov::testing
