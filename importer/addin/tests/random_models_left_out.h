#pragma once
// What a random model's import must say it left out: exactly the faces the
// model holds above the kernel's degree (RandomModel::leftOut), each named
// in a line of the messages the import kept, and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "catia_testing/random_models.h"

namespace ov::addin_test {

// The messages the import of `model_path` kept beside the working
// directory's other reports: BASE.STDERR.QFG.
inline std::string KeptMessages(const std::string& model_path) {
  const std::size_t slash = model_path.find_last_of('/');
  std::string base = model_path.substr(slash == std::string::npos ? 0 : slash + 1);
  base = base.substr(0, base.rfind('.'));
  std::ifstream in(base + ".STDERR.QFG");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every line of the messages that leaves an entity out names a face the
// model leaves out, by its 2D curve above the kernel's degree; every such
// face is named. Answers the count of those lines.
inline std::size_t ExpectLeftOutAsKnown(const std::string& messages, const catia_testing::RandomModel& random) {
  const std::set<int> expected(random.leftOut.begin(), random.leftOut.end());
  std::set<int> named;
  std::size_t lines = 0;
  std::istringstream in(messages);
  for (std::string line; std::getline(in, line);) {
    if (line.find("could not be converted: left out") == std::string::npos) continue;
    ++lines;
    int face = 0, degree = 0;
    const bool a_face = std::sscanf(line.c_str(), "> face #%d, its 2D curve #%*d of degree %d", &face, &degree) == 2;
    EXPECT_TRUE(a_face && expected.count(face) && degree > 29) << "left out unexpectedly: " << line;
    if (a_face) named.insert(face);
  }
  for (const int face : expected) EXPECT_TRUE(named.count(face)) << "face #" << face << " is not said left out";
  return lines;
}

}  // namespace ov::addin_test
