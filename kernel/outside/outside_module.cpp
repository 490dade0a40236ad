// OVOutside.so: working stand-ins for the outside classes the kernel creates
// when they are registered: OVVrmlRecorder, OVVrmlExporter and OVImageLoader.
#include "kernel/kernel_ids.h"
#include "platform/class_factory.h"
#include "platform/com_module.h"
#include "image_loader.h"
#include "vrml_exporter.h"
#include "vrml_recorder.h"

namespace ov::outside {

namespace {

// Registration data for each class: a versioned and a version-independent ProgID, and the
// threading model.
constexpr ClassDescription kRecorder{.clsid = &CLSID_OVVrmlRecorder,
                                     .description = "OVVrmlRecorder Class",
                                     .progId = "OVOutside.OVVrmlRecorder.1",
                                     .independentProgId = "OVOutside.OVVrmlRecorder",
                                     .threadingModel = "Both"};
constexpr ClassDescription kExporter{.clsid = &CLSID_OVVrmlExporter,
                                     .description = "OVVrmlExporter Class",
                                     .progId = "OVOutside.OVVrmlExporter.1",
                                     .independentProgId = "OVOutside.OVVrmlExporter",
                                     .threadingModel = "Both"};

constexpr ClassDescription kImageLoader{.clsid = &CLSID_OVImageLoader,
                                        .description = "OVImageLoader Class",
                                        .progId = "OVOutside.OVImageLoader.1",
                                        .independentProgId = "OVOutside.OVImageLoader",
                                        .threadingModel = "Both"};

// Pairs each description with the class that implements it; these three entries are the classes
// the module serves.
const ClassEntry kClasses[] = {MakeClassEntry<VrmlRecorder>(kRecorder), MakeClassEntry<VrmlExporter>(kExporter),
                               MakeClassEntry<ImageLoader>(kImageLoader)};

}  // namespace

}  // namespace ov::outside

// A function-local static, so the module is built on the first call and the same one is handed to
// every later caller.
ov::ComModule& ov::ServerModule() {
  static ComModule module(outside::kClasses, nullptr, &outside::kClasses);
  return module;
}

OV_SERVER_EXPORTS(ov::ServerModule())
