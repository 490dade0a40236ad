/*
 * Sends the toolkit's messages to an unnamed temporary file while a CaughtMessages lives; Text
 * flushes, rewinds and returns everything written since construction.
 */
#pragma once
// The messages the writer writes (toolkit/messages.h), caught for a scope.
#include <cstdio>
#include <memory>
#include <string>

#include "toolkit/messages.h"

namespace ov::writer_test {

class CaughtMessages {
 public:
  CaughtMessages() : file_(std::tmpfile(), &std::fclose) { set_message_stream(file_.get()); }
  // The stream is detached here, before file_'s deleter closes the file, so no message is written
  // to a closed file.
  ~CaughtMessages() { set_message_stream(nullptr); }
  CaughtMessages(const CaughtMessages&) = delete;
  CaughtMessages& operator=(const CaughtMessages&) = delete;
  std::string Text() const {
    std::fflush(file_.get());
    std::rewind(file_.get());
    std::string text;
    for (int ch = std::fgetc(file_.get()); ch != EOF; ch = std::fgetc(file_.get())) text += static_cast<char>(ch);
    return text;
  }

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

}  // namespace ov::writer_test
