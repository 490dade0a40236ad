// The configuration file reader and writer: any input goes through every
// section reader; the record is then written, read into a fresh record and
// written again, which must give the same text (the writer uses the reader's
// own names and forms, and no written line outgrows the reader's lines).
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "toolkit/conf_record.h"
#include "toolkit/config_file.h"
#include "toolkit/messages.h"
#include "toolkit/pool.h"

namespace {

std::FILE* FileOf(const void* data, std::size_t size) {
  std::FILE* file = std::tmpfile();
  if (file && size) std::fwrite(data, 1, size, file);
  if (file) std::rewind(file);
  return file;
}

void ReadFrom(std::FILE* file) {
  ov::set_config_file(file);
  ov::read_config_everything();
  ov::set_config_file(nullptr);
}

std::string Written() {
  std::FILE* file = std::tmpfile();
  ov::set_config_file(file);
  ov::write_config();
  ov::set_config_file(nullptr);
  std::string text;
  std::rewind(file);
  for (int c; (c = std::getc(file)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(file);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* messages = std::tmpfile();
  ov::set_message_stream(messages);
  ov::set_current_conf(ov::new_conf_record());
  ov::conf_defaults();
  std::FILE* input = FileOf(data, size);
  ReadFrom(input);
  std::fclose(input);
  const std::string first = Written();
  ov::conf_defaults();
  std::FILE* again = FileOf(first.data(), first.size());
  ReadFrom(again);
  std::fclose(again);
  const std::string second = Written();
  ov::free_conf_record();
  ov::st_free_all();
  ov::set_message_stream(nullptr);
  std::fclose(messages);
  if (first != second)
    ov::fuzz::Finding("a written configuration reads back into another record:\n" + first + "\n----\n" + second);
  return 0;
}
