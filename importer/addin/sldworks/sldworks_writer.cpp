// The SolidWorks writer's construction and its part facet: part documents,
// bodies and their transfer to the host.
#include "sldworks/sldworks_writer.h"

#include <exception>
#include <optional>

#include "host_calls.h"
#include "polyline_set_counter.h"
#include "toolkit/addin_options.h"
#include "transfer/body_transfer.h"

namespace ov {

namespace {

// The transfer tolerance when the user asks for no knit gap.
constexpr double kFallbackTransferTolerance = 1e-6;

}  // namespace

double TransferTolerance(double knit_gap_width) {
  return knit_gap_width > 0.0 ? knit_gap_width : kFallbackTransferTolerance;
}

CSldWorksWriter::CSldWorksWriter(HostApplication* host) : host_(host) {
  InitWriterState(0);
  // One writer per model: the shifts of a model's polyline sets start anew,
  // whatever the process drew before.
  PolylineSetCalls() = PolylineSetCounter{};
  set_writer_kind(kSldWorksWriterKind);
  set_part_number(0);
  if (read_option_int(kUseOLEDM2SW, 1) != 0) inner_ = std::make_unique<COleDMWriter>(nullptr, true);
}

// The part state's host objects go first, then the inner writer with its
// kernel solid; the host application is the last reference let go.
CSldWorksWriter::~CSldWorksWriter() {
  ClearPartState();
  inner_.reset();
}

void CSldWorksWriter::ClearPartState() {
  loop_curves_.clear();
  surface_.Reset();
  face_box_ = FaceParameterBox{};
  face_label_ = nullptr;
  trim_ok_ = 1;
  body_.Reset();
  feature_.Reset();
  ReleaseDocuments();
}

void CSldWorksWriter::ReleaseDocuments() {
  part_.Reset();
  drawing_.Reset();
}

void CSldWorksWriter::Init(bool plane_flag, bool analytic_flag) {
  store_init_flags(plane_flag, analytic_flag);
  if (inner_) inner_->Init(plane_flag, analytic_flag);
}

void CSldWorksWriter::BeginPart() {
  if (inner_) inner_->BeginPart();
  ClearPartState();
}

void CSldWorksWriter::NewPartDocument() {
  ComPtr<HostPartDocument> part;
  CheckHost<HostApplication>(Use(host_)->CreatePartDocument(part.Put()));
  part_ = std::move(part);
  set_part_number(part_number() + 1);
}

void CSldWorksWriter::BeginBody() {
  if (inner_) {
    inner_->BeginBody();
    body_.Reset();
    return;
  }
  ComPtr<HostBody> body;
  CheckHost<HostPartDocument>(Use(part_)->GetPartBody(body.Put()));
  body_ = std::move(body);
}

ComPtr<HostModeller> CSldWorksWriter::Modeller() const {
  ComPtr<IDispatch> modeller;
  const HRESULT hr = Use(host_)->GetModeller(modeller.Put());
  if (hr != E_NOINTERFACE) CheckHost<HostApplication>(hr);
  ComPtr<HostModeller> answer = QueryKernel<HostModeller>(modeller);
  Use(answer);
  return answer;
}

namespace {

// Puts the host's knit tolerance back when a body's transfer fails, so that an
// aborted import leaves the host as it found it. Best effort: a failure here
// must not hide the transfer's own error.
class KnitToleranceGuard {
 public:
  KnitToleranceGuard(HostApplication* host, double saved)
      : host_(host), saved_(saved), exceptions_(std::uncaught_exceptions()) {}
  KnitToleranceGuard(const KnitToleranceGuard&) = delete;
  KnitToleranceGuard& operator=(const KnitToleranceGuard&) = delete;
  ~KnitToleranceGuard() {
    if (std::uncaught_exceptions() <= exceptions_) return;
    ComPtr<IDispatch> modeller;
    if (FAILED(host_->GetModeller(modeller.Put())) || !modeller) return;
    ComPtr<HostModeller> knit;
    if (SUCCEEDED(modeller.As(knit)) && knit) knit->SetKnitTolerance(saved_);
  }

 private:
  HostApplication* host_;
  double saved_;
  int exceptions_;
};

}  // namespace

void CSldWorksWriter::EndBody() {
  // The kernel writer's body knits with the gap the host is given.
  const double knit_gap = inner_ ? inner_->KnitGapOfBody() : read_option_value(kKnitGapWidth, kDefaultKnitGapWidth);
  double saved_tolerance = 0.0;
  std::optional<KnitToleranceGuard> guard;
  if (knit_gap > 0.0) {
    const ComPtr<HostModeller> modeller = Modeller();
    CheckHost<HostModeller>(modeller->GetKnitTolerance(&saved_tolerance));
    CheckHost<HostModeller>(modeller->SetKnitTolerance(knit_gap));
    guard.emplace(host_.get(), saved_tolerance);
  }
  const double tolerance = TransferTolerance(knit_gap);

  if (inner_) {
    inner_->EndBody();
    const bool direct = read_option_int(kUseDirectBREP, 0) > 0;
    const bool use_2d_curves = read_option_int(kUseOLEDM2DCurvesForSW, 1) > 0;
    const ComPtr<DMSolidContainer> container = QueryKernel<DMSolidContainer>(inner_->GetSolidDMInterface());
    if (direct) {
      TransferBodyDirect(host_.get(), part_.get(), container.get());
    } else {
      // The kernel writer reorients a solid unless told not to; then each
      // face's outside is the side away from its normal.
      const FaceOutside outside =
          read_option_int(kUseOLEDMReorientate, 1) > 0 ? FaceOutside::kAgainstNormal : FaceOutside::kSurfaceSide;
      TransferBodyBySurfaces(host_.get(), part_.get(), container.get(), tolerance, use_2d_curves, outside);
    }
  } else {
    CheckHost<HostBody>(Use(body_)->FinishBody());
  }

  if (guard) CheckHost<HostModeller>(Modeller()->SetKnitTolerance(saved_tolerance));
  if (body_) CheckHost<HostBody>(body_->ReleaseSurfaces());
}

void CSldWorksWriter::SavePart(const char* file_name, bool only_part) {
  const std::string name = file_name ? file_name : "";
  if (levels_.empty()) {
    const ComPtr<HostDocument> document = QueryKernel<HostDocument>(Use(part_));
    const BstrText text(name);
    VARIANT_BOOL saved = VARIANT_FALSE;
    CheckHost<HostDocument>(Use(document)->SaveDocumentAs(text.get(), 0, 0, 1, &saved));
    count_saved_document();
    if (only_part) CheckHost<HostDocument>(document->ZoomToFit());
    return;
  }
  ComponentInstance* instance = levels_.back().pending.get();
  if (!instance) return;
  ComponentRecord& record = *instance->record;
  record.file_name = ComponentFileName(record, name);
  record.document_kind = kComponentPart;
  const BstrText text(record.file_name);
  {
    const ComPtr<HostDocument> document = QueryKernel<HostDocument>(Use(part_));
    VARIANT_BOOL saved = VARIANT_FALSE;
    CheckHost<HostDocument>(Use(document)->SaveDocumentAs(text.get(), 0, 0, 1, &saved));
    count_saved_document();
  }
  ClearPartState();
  CheckHost<HostApplication>(Use(host_)->CloseDocument(text.get()));
}

void CSldWorksWriter::AddBodyAsFeature() {
  ComPtr<HostBody> body;
  CheckHost<HostBody>(Use(body_)->CreateBody(body.Put()));
  body_ = std::move(body);
  ComPtr<HostFeature> feature;
  CheckHost<HostPartDocument>(Use(part_)->CreateFeatureFromBody(Use(body_), -1, feature.Put()));
  feature_ = std::move(feature);
  CheckHost<HostFeature>(Use(feature_)->SetBody(body_.get()));
}

}  // namespace ov
