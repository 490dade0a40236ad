#pragma once
// What a file named for an import is, in the words a user needs, said before
// the import starts: the reader refuses every bad input with one of two codes
// ("File invalid.#-1" cannot open, "#-2" no model), which do not tell a
// missing file from an unreadable one, nor an empty file from a text file.
//
// A CATIA version 4 file is a whole number of 80-byte blocks holding entries:
// four header blocks (the second "CATIA   " in EBCDIC for a model), section 0
// by the length in the fourth, then length blocks each followed by its
// section, up to a block with 0xFF in one of its bytes 0-3. Entries that are
// no model (a library, a session) are skipped over as the reader skips them.
// Only this library and the standard library: both the add-in and the file
// server's client use it.
#include <cstdint>
#include <optional>
#include <string>

namespace ov::catia {

enum class CatiaInput {
  kModels,      // at least one model: the import may go on
  kNotFound,
  kNotReadable,
  kDirectory,
  kEmpty,
  kNotCatia,    // its blocks are no CATIA version 4 entries
  kNoModel,     // a CATIA file whose entries are none of them a model
};

CatiaInput classify_catia_input(const std::string& path);

// The model entries of a file, as far as its blocks can be followed; 0 for
// what is no CATIA file. Read without converting anything.
int count_catia_models(const std::string& path);

// A file whose entries, a model among them, run past its end: its size and
// the bytes its blocks need at least, as far as they can be followed.
struct CatiaCut {
  std::uintmax_t size = 0;
  std::uintmax_t expected = 0;
};
std::optional<CatiaCut> catia_input_cut(const std::string& path);

// The words for a cut file, to follow its name: how far it was cut, and the
// tail tool's command that shows its last bytes, the tool named as found in
// the folder `tools` (its bare name when it is not there).
std::string catia_cut_words(const CatiaCut& cut, const std::string& path, const std::string& tools);

// The plain words for what is wrong ("is empty", "is a directory, not a
// file", ...), to follow the file's name; empty for kModels.
std::string catia_input_problem(CatiaInput input);

}  // namespace ov::catia
