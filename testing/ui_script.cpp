/*
 * Routes each scripted-UI report into a non-fatal failure of the running test.
 */
#include "testing/ui_script.h"

#include <gtest/gtest.h>

namespace ov::testing {

UiScript::UiScript() : ScriptedUi([](const std::string& report) { ADD_FAILURE() << report; }) {}

}  // namespace ov::testing
