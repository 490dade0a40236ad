#pragma once
// A DMGLRenderer that draws nothing and records every call made on it, in
// order, for render tests; optionally it also answers DMGLRenderOptions.
//
//   auto renderer = ov::testing::MakeRecordingRenderer(DM_RENDER_SHADED);
//   face->Render(0, renderer.get());
//   EXPECT_EQ(renderer->Count("Begin"), 1u);
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/dm_render.h"
#include "kernel/gl_renderer.h"
#include "platform/com_object.h"

namespace ov::testing {

// One recorded call. Scalars are recorded as one double each; an array
// argument as the values it points at (three for Vertex3dv, sixteen for
// LoadMatrixd, as many as pname implies for Materialfv ...). Image, list and
// output buffers are not recorded.
struct RendererCall {
  int slot = 0;           // the vtable slot of the method called
  std::string_view name;  // its name, as in the interface
  std::vector<double> args;
  bool operator==(const RendererCall&) const = default;
};

class RecordingRenderer : public DMGLRenderer {
 public:
  OV_INTERFACE_TABLE(RecordingRenderer, OV_INTERFACE(DMGLRenderer))

  // ---- What was recorded ----
  const std::vector<RendererCall>& calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  std::vector<std::string_view> Names() const;
  std::size_t Count(std::string_view name) const;
  // The arguments of every call of the method named, in order.
  std::vector<std::vector<double>> ArgsOf(std::string_view name) const;
  // One line per call, "Begin(4)", "Vertex3dv(1, 0, 0.5)", numbers as %g.
  std::string Transcript() const;
  // Calls from now on are answered but not recorded: a fuzz target draws
  // solids of any size only to see that drawing them is safe.
  void StopRecording() { recording_ = false; }

  // ---- DMGLRenderer ----
  // Functions that return a value answer 0 (GL_NO_ERROR, GL_FALSE, no list);
  // GetString answers an empty string; output arrays are left untouched.
#define OV_GL_ENTRY(ret, name, params, args) ret STDMETHODCALLTYPE name params override;
#include "kernel/gl_entry_points.inc"

 protected:
  void Record(int slot, std::string_view name, std::vector<double> args);

 private:
  std::vector<RendererCall> calls_;
  bool recording_ = true;
};

// The same renderer answering DMGLRenderOptions: GetRenderFlags writes flags
// and answers S_OK, or answers result without writing when result is a
// failure. Its calls are recorded with the others under their own names and
// slots (GetRenderFlags in slot 10); its placeholder methods answer E_NOTIMPL.
class RecordingRendererWithOptions : public RecordingRenderer, public DMGLRenderOptions {
 public:
  OV_INTERFACE_TABLE(RecordingRendererWithOptions, OV_INTERFACE(DMGLRenderer), OV_INTERFACE(DMGLRenderOptions))

  explicit RecordingRendererWithOptions(LONG flags, HRESULT result = S_OK) : flags_(flags), result_(result) {}
  void SetRenderFlags(LONG flags, HRESULT result = S_OK) {
    flags_ = flags;
    result_ = result;
  }

  // ---- DMGLRenderOptions ----
  HRESULT STDMETHODCALLTYPE Reserved1() override;
  HRESULT STDMETHODCALLTYPE Reserved2() override;
  HRESULT STDMETHODCALLTYPE Reserved3() override;
  HRESULT STDMETHODCALLTYPE Reserved4() override;
  HRESULT STDMETHODCALLTYPE Reserved5() override;
  HRESULT STDMETHODCALLTYPE Reserved6() override;
  HRESULT STDMETHODCALLTYPE Reserved7() override;
  HRESULT STDMETHODCALLTYPE GetRenderFlags(LONG* flags) override;

 private:
  LONG flags_;
  HRESULT result_;
};

// A renderer without DMGLRenderOptions: objects draw their wire frames.
ComPtr<RecordingRenderer> MakeRecordingRenderer();
// A renderer whose DMGLRenderOptions answers flags (DM_RENDER_SHADED,
// DM_RENDER_TEXTURED), or fails with result.
ComPtr<RecordingRenderer> MakeRecordingRenderer(LONG flags, HRESULT result = S_OK);

}  // namespace ov::testing
