// The host's interfaces answer at the slots the add-in calls by number.
#include <gtest/gtest.h>

#include "host/cad_host.h"
#include "testing/vtable_slot.h"

namespace ov::host {
namespace {

using ov::testing::VtableSlot;

// Calls slot n of an interface through its vtable, as the add-in does.
template <class... Args>
HRESULT CallSlot(void* object, int slot, Args... args) {
  using Fn = HRESULT (*)(void*, Args...);
  void** vtable = *static_cast<void***>(object);
  return reinterpret_cast<Fn>(vtable[slot])(object, args...);
}

struct Bstr {
  explicit Bstr(const char16_t* text) : value(SysAllocString(text)) {}
  ~Bstr() { SysFreeString(value); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR value;
};

TEST(HostSlots, NamedMethodsSitAtTheirSlots) {
  EXPECT_EQ(VtableSlot(&HostApplication::GetActiveDocument), 8);
  EXPECT_EQ(VtableSlot(&HostApplication::AddFileOpenType), 27);
  EXPECT_EQ(VtableSlot(&HostApplication::AddMenu), 106);
  EXPECT_EQ(VtableSlot(&HostDocument::SaveDocumentAs), 509);
  EXPECT_EQ(VtableSlot(&HostDocument::ZoomToFit), 560);
  EXPECT_EQ(VtableSlot(&HostBody::CreateBSplineSurface), 50);
  EXPECT_EQ(VtableSlot(&HostSurface::AddTrimmingLoop), 47);
}

TEST(HostSlots, ApplicationSlot27RegistersAFileOpenType) {
  CadHost host({.saveFolder = "", .writeFiles = false});
  Bstr callback(u"Brenvik@CatiaFelsmarkOpen"), description(u"dlv\nCatia File (*.dlv)");
  VARIANT_BOOL accepted = VARIANT_FALSE;
  ASSERT_EQ(CallSlot(host.Application(), 27, callback.value, description.value, &accepted), S_OK);
  EXPECT_EQ(accepted, VARIANT_TRUE);
  ASSERT_EQ(host.session().fileOpenTypes.size(), 1u);
  EXPECT_EQ(host.session().fileOpenTypes[0].module, "Brenvik");
  EXPECT_EQ(host.session().fileOpenTypes[0].extension, "dlv");
  EXPECT_EQ(host.journal().Lines().back(),
            "HostApplication.AddFileOpenType callback=\"Brenvik@CatiaFelsmarkOpen\" "
            "description=\"dlv\\nCatia File (*.dlv)\"");
}

}  // namespace
}  // namespace ov::host
