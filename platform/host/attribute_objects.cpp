// Attributes: a definition gathers parameters until it is registered; then
// instances of it are put on entities, each parameter starting at its default.
#include <algorithm>

#include "host_objects.h"

namespace ov::host {

namespace {

// Equal only when both lists have the same length and each parameter matches its counterpart in
// order. Default values are compared as exact doubles.
bool SameParameters(const AttributeDefinition& a, const AttributeDefinition& b) {
  return std::equal(a.parameters.begin(), a.parameters.end(), b.parameters.begin(), b.parameters.end(),
                    [](const AttributeParameter& x, const AttributeParameter& y) {
                      return x.name == y.name && x.type == y.type && x.defaultValue == y.defaultValue &&
                             x.flags == y.flags;
                    });
}

}  // namespace

AttributeDefinitionObject::AttributeDefinitionObject(std::shared_ptr<HostSession> session,
                                                     std::shared_ptr<AttributeDefinition> definition)
    : HostObject(std::move(session)), definition_(std::move(definition)) {}

HRESULT AttributeDefinitionObject::AddParameter(BSTR name, LONG type, double defaultValue, LONG flags,
                                                VARIANT_BOOL* accepted) {
  ResetOut(accepted);
  CallLine line("HostAttributeDefinition.AddParameter");
  line.Text("definition", definition_->name).Arg("name", name).Arg("type", type);
  line.Arg("defaultValue", defaultValue).Arg("flags", flags);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(accepted);
    AttributeParameter parameter{BstrUtf8(name), type, defaultValue, flags};
    auto& parameters = definition_->parameters;
    // A registered definition is closed; a name is taken once.
    const bool taken = std::any_of(parameters.begin(), parameters.end(),
                                   [&](const AttributeParameter& p) { return p.name == parameter.name; });
    // A parameter is refused when the definition is already registered, when the name is empty, or
    // when it repeats an existing name. Refusal leaves accepted reset.
    if (nothing || definition_->registered || taken || parameter.name.empty()) return;
    parameters.push_back(std::move(parameter));
    *accepted = VARIANT_TRUE;
  });
}

HRESULT AttributeDefinitionObject::Register(VARIANT_BOOL* registered) {
  ResetOut(registered);
  return Serve(CallLine("HostAttributeDefinition.Register").Text("definition", definition_->name), [&](bool nothing) {
    Deref(registered);
    if (nothing) return;
    // A name registered before by another definition is accepted again only
    // with the same parameters (an add-in started a second time).
    for (const auto& other : session().definitions)
      if (other != definition_ && other->registered && other->name == definition_->name &&
          !SameParameters(*other, *definition_))
        return;
    // Once this is set, AddParameter refuses further parameters, which keeps each instance's
    // values aligned with the definition.
    definition_->registered = true;
    *registered = VARIANT_TRUE;
  });
}

HRESULT AttributeDefinitionObject::CreateInstance(IDispatch* document, IDispatch* entity, BSTR name, LONG options,
                                                  HostAttribute** attribute) {
  ResetOut(attribute);
  CallLine line("HostAttributeDefinition.CreateInstance");
  line.Text("definition", definition_->name).Arg("document", document).Arg("entity", entity).Arg("name", name);
  line.Arg("options", options);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(attribute);
    FaceObject* face = HostObjectOf<FaceObject>(entity);
    // The entity must be a face object: null gives E_POINTER and any other object E_INVALIDARG.
    // Both checks run before nothing is consulted, so a bad argument fails even then.
    if (!face) throw ComError(entity ? E_INVALIDARG : E_POINTER);
    // The document is checked for its type only and not used further.
    if (!HostObjectOf<DocumentObject>(document)) throw ComError(document ? E_INVALIDARG : E_POINTER);
    // An unregistered definition yields no instance, and the out value stays reset.
    if (nothing || !definition_->registered) return;
    auto instance = std::make_shared<AttributeInstance>();
    instance->definition = definition_;
    instance->name = BstrUtf8(name);
    instance->options = options;
    // Values parallel the definition's parameters, each starting at its default.
    for (const AttributeParameter& p : definition_->parameters) instance->values.push_back(p.defaultValue);
    // The face's attribute list and the returned object share the same instance, so values set
    // through either are seen by both.
    face->face()->attributes.push_back(instance);
    HandOut(ComObject<AttributeObject>::Create(sessionPtr(), std::move(instance)), attribute);
  });
}

AttributeObject::AttributeObject(std::shared_ptr<HostSession> session, std::shared_ptr<AttributeInstance> instance)
    : HostObject(std::move(session)), instance_(std::move(instance)) {}

HRESULT AttributeObject::GetParameter(BSTR name, HostParameter** parameter) {
  ResetOut(parameter);
  CallLine line("HostAttribute.GetParameter");
  line.Text("attribute", instance_->name).Arg("name", name);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(parameter);
    const std::string wanted = BstrUtf8(name);
    const auto& parameters = instance_->definition->parameters;
    const auto at = std::find_if(parameters.begin(), parameters.end(),
                                 [&](const AttributeParameter& p) { return p.name == wanted; });
    if (nothing || at == parameters.end()) return;
    // The position in the definition's list indexes both the parameter's name and its value in the
    // instance.
    const auto index = static_cast<std::size_t>(at - parameters.begin());
    HandOut(ComObject<ParameterObject>::Create(sessionPtr(), instance_, index), parameter);
  });
}

ParameterObject::ParameterObject(std::shared_ptr<HostSession> session, std::shared_ptr<AttributeInstance> instance,
                                 std::size_t index)
    : HostObject(std::move(session)), instance_(std::move(instance)), index_(index) {}

std::string ParameterObject::Describe() const {
  return "parameter " + QuotedText(instance_->definition->parameters[index_].name) + " of " +
         QuotedText(instance_->name);
}

HRESULT ParameterObject::GetDoubleValue(double* value) {
  ResetOut(value);
  return Serve(CallLine("HostParameter.GetDoubleValue").Arg("parameter", static_cast<IUnknown*>(this)),
               [&](bool nothing) {
                 Deref(value);
                 // Reads the instance's current value, which is the default until SetDoubleValue
                 // changes it.
                 if (!nothing) *value = instance_->values[index_];
               });
}

HRESULT ParameterObject::SetDoubleValue(double value, VARIANT_BOOL* accepted) {
  ResetOut(accepted);
  CallLine line("HostParameter.SetDoubleValue");
  line.Arg("parameter", static_cast<IUnknown*>(this)).Arg("value", value);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(accepted);
    if (nothing) return;
    // Any double is stored; the parameter's type and flags are not checked.
    instance_->values[index_] = value;
    *accepted = VARIANT_TRUE;
  });
}

}  // namespace ov::host
