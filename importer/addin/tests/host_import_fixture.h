#pragma once
// Imports as the host runs them: the add-in registered beside the kernel
// servers in a private copy of the test registry, and a scratch folder that
// is the current directory (where the import writes its reports) until the
// test ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/cad_host.h"
#include "testing/temp_registry.h"
#include "testing/ui_script.h"

namespace ov::addin_test {

class HostImportTest : public ::testing::Test {
 protected:
  // The host, saving into dir_ when save_in_dir (else nowhere), writing
  // document files when write_files.
  void StartHost(bool save_in_dir, bool write_files);
  void TearDown() override;
  // Loads the add-in and opens the model file as a user would: its models
  // imported, and nothing the host refused.
  void OpenModel(const std::string& file, const testing::UiScript& ui);

  testing::TempRegistry registry_;
  std::filesystem::path dir_, previous_;
  std::unique_ptr<host::CadHost> host_;

 private:
  bool started_ = false;
};

}  // namespace ov::addin_test
