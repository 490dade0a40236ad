// "Get Catia ID" and the menu items of the add-in.
#include "addin/addin_commands.h"

#include <cmath>
#include <limits>

#include "addin/addin_object.h"
#include "platform/owned_values.h"
#include "kernelwriter/kernel_calls.h"
#include "platform/ui.h"
#include "toolkit/vx_format.h"

namespace ov {

namespace {

// The selection type of a face.
constexpr LONG kSelectedFace = 2;

// Callers get a usable host or an exception: with no current add-in object, or one that holds no
// host, this raises E_POINTER tagged with the host application's interface instead of returning
// null.
ComPtr<HostApplication> RequiredHost() {
  ComPtr<HostApplication> host = CurrentHost();
  if (!host) throw KernelCallError(E_POINTER, IID_HostApplication);
  return host;
}

// A double as the int it truncates to; values beyond int saturate and NaN
// reads as no number (-1) rather than leaving the conversion undefined.
int TruncatedNumber(double value) {
  // NaN is tested first because every comparison with NaN is false, so it would fall through to
  // the cast below, whose result would be undefined.
  if (std::isnan(value)) return -1;
  // For example, 3e9 and 2147483647.0 both reach this line and answer INT_MAX. Values between the
  // bounds reach the cast, which truncates toward zero: 41.9 gives 41 and -2.7 gives -2.
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// The CatiaID of the entity: -1 without a definition or an attribute instance.
int CatiaIdOf(HostEntity* entity) {
  // With no current add-in object, or one without a registered definition, the answer is -1 and
  // the entity is never asked.
  HostAttributeDefinition* definition = CurrentAttributeDefinition();
  if (!definition) return -1;
  ComPtr<HostAttribute> attribute;
  CheckCall(entity->FindAttribute(definition, 0, attribute.Put()), IID_HostEntity);
  // A null attribute means the entity carries no instance of the definition.
  if (!attribute) return -1;
  ComPtr<HostParameter> parameter;
  CheckCall(attribute->GetParameter(BstrText("CatiaID").get(), parameter.Put()), IID_HostAttribute);
  double value = -1.0;
  CheckCall(Use(parameter)->GetDoubleValue(&value), IID_HostParameter);
  return TruncatedNumber(value);
}

}  // namespace

void ShowCatiaId() {
  ComPtr<HostApplication> host = RequiredHost();
  ComPtr<IDispatch> active;
  CheckCall(host->GetActiveDocument(active.Put()), IID_HostApplication);
  ComPtr<HostDocument> document = QueryKernel<HostDocument>(active);
  ComPtr<HostSelectionManager> manager;
  CheckCall(Use(document)->GetSelectionManager(manager.Put()), IID_HostDocument);
  LONG count = 0;
  CheckCall(Use(manager)->GetSelectedObjectCount(&count), IID_HostSelectionManager);
  // An empty selection ends the command silently, with no message shown.
  if (count <= 0) return;
  LONG type = 0;
  // Only the selected object at index 1 is examined. Any further selections are ignored.
  CheckCall(manager->GetSelectedObjectType(1, &type), IID_HostSelectionManager);
  if (type != kSelectedFace) return;
  ComPtr<IDispatch> selected;
  CheckCall(manager->GetSelectedObject(1, selected.Put()), IID_HostSelectionManager);
  ComPtr<HostEntity> face = QueryKernel<HostEntity>(selected);
  const std::string text = vx_format("The Catia ID for the selected face is: %i", CatiaIdOf(Use(face)));
  MessageBoxA(nullptr, text.c_str(), "Brenvik", MB_OK);
}

// For example, number 1 gives "Brenvik@CallBack1@UpdateMenu1", which names the module's exports
// CallBack1 and UpdateMenu1.
std::string MakeCallbackName(int number) {
  return vx_format("%s@CallBack%i@UpdateMenu%i", kAddInModuleName, number, number);
}

LONG AddMenuCommand(HostFrame* frame, LONG documentType, LONG position, int number, const std::string& menu,
                    const std::string& hint, const std::string& tip, LONG flags) {
  if (!frame) throw KernelCallError(E_POINTER, IID_HostFrame);
  // For example, number 1 with an empty hint and tip gives "Brenvik@CallBack1@UpdateMenu1\n\n".
  const std::string callback = MakeCallbackName(number) + "\n" + hint + "\n" + tip;
  LONG answer = 0;
  CheckCall(frame->AddMenuItem(documentType, position, BstrText(menu).get(), BstrText(callback).get(),
                               BstrText("").get(), flags, &answer),
            IID_HostFrame);
  return answer;
}

LONG AddMenuEntry(LONG documentType, const std::string& menu, LONG position, int number, const std::string& hint) {
  ComPtr<HostApplication> host = RequiredHost();
  // Here the hint follows a comma, whereas AddMenuCommand separates its parts with line ends.
  const std::string callback = MakeCallbackName(number) + "," + hint;
  auto addItem = [&] {
    LONG answer = 0;
    CheckCall(host->AddMenuItem(documentType, BstrText(menu).get(), position, BstrText(callback).get(), &answer),
              IID_HostApplication);
    return answer;
  };
  auto addMenu = [&](const std::string& name) {
    LONG answer = 0;
    CheckCall(host->AddMenu(documentType, BstrText(name).get(), position, &answer), IID_HostApplication);
    return answer;
  };
  // A nonzero answer is taken as the host accepting the item.
  if (LONG answer = addItem(); answer != 0) return answer;
  addMenu(menu);
  if (LONG answer = addItem(); answer != 0) return answer;
  // "Item@Menu" goes into the menu after the '@': that menu is made for it.
  const auto at = menu.find('@');
  // Text without '@' answers 0 after the second refusal.
  if (at == std::string::npos) return 0;
  addMenu(menu.substr(at + 1));
  return addItem();
}

}  // namespace ov
