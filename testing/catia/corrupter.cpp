/*
 * Produces labelled, damaged variants of valid test files. Truncations and ByteDamage work on
 * finished bytes, while LengthDamage rewrites container length fields. RecordDamage rebuilds a
 * model from a factory once per record and per kind of damage, changing one record's stored fields
 * before it is written, so each case damages a single record.
 */
#include "catia_testing/corrupter.h"

#include <limits>
#include <random>

namespace ov::catia_testing {

std::vector<DamagedFile> Truncations(const Bytes& file, std::size_t stride) {
  std::vector<DamagedFile> cases;
  // Cases are prefixes of length 0, stride, 2 * stride and so on, all below the file size, so the
  // whole file is never a case.
  for (std::size_t n = 0; n < file.size(); n += stride)
    cases.push_back({"cut at byte " + std::to_string(n), Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n))});
  return cases;
}

std::vector<DamagedFile> ByteDamage(const Bytes& file, std::size_t from, std::size_t to, int cases, int per_case,
                                    unsigned seed) {
  // A fixed seed gives the same cases on every run.
  std::mt19937 random(seed);
  // Positions are drawn from [from, to), so to must exceed from; one case may hit the same byte
  // more than once.
  std::uniform_int_distribution<std::size_t> where(from, to - 1);
  std::uniform_int_distribution<int> value(0, 255);
  std::vector<DamagedFile> damaged;
  for (int c = 0; c < cases; ++c) {
    DamagedFile d{"random damage " + std::to_string(c), file};
    for (int i = 0; i < per_case; ++i) d.bytes[where(random)] = static_cast<std::uint8_t>(value(random));
    damaged.push_back(std::move(d));
  }
  return damaged;
}

std::vector<DamagedFile> LengthDamage(const ContainerEntry& model) {
  // Seven lengths in each of three fields give 21 cases.
  const std::int32_t lengths[] = {-1, -80, -81, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max(), 0x7FFFFFB0, 1 << 24};
  std::vector<DamagedFile> cases;
  for (std::int32_t length : lengths) {
    for (int field = 0; field < 3; ++field) {
      // The damaged entry is followed by an intact copy of the model, so a reader must get past
      // the bad length to reach the second model.
      ContainerEntry entry = model;
      (field == 0 ? entry.length0 : field == 1 ? entry.data_length : entry.directory_length) = length;
      cases.push_back({"length " + std::to_string(length) + " in field " + std::to_string(field),
                       WriteContainer({entry, model})});
    }
  }
  return cases;
}

std::vector<DamagedFile> RecordDamage(const std::function<std::unique_ptr<ModelWriter>()>& make) {
  using Damage = std::function<bool(ModelWriter&, Handle)>;
  // A damage returns false when the record lacks what it changes, and that record is then skipped
  // for that damage; the comma form stores the value and then returns.
  const std::vector<std::pair<std::string, Damage>> damages{
      {"record of 3 words", [](ModelWriter& w, Handle h) { return w.at(h).stored_words = 3, true; }},
      {"record of 4 words", [](ModelWriter& w, Handle h) { return w.at(h).stored_words = 4, true; }},
      {"record of 0 words", [](ModelWriter& w, Handle h) { return w.at(h).stored_words = 0, true; }},
      {"record of -5 words", [](ModelWriter& w, Handle h) { return w.at(h).stored_words = -5, true; }},
      {"record longer than the section", [](ModelWriter& w, Handle h) { return w.at(h).stored_words = 0x7FFF, true; }},
      {"next link back to itself",
       [](ModelWriter& w, Handle h) { return w.at(h).stored_next = 0, false; }},  // resolved below
      {"data offset outside the section",
       [](ModelWriter& w, Handle h) { return w.at(h).stored_data_offset = 0xFFFFFF, !w.at(h).sections.empty(); }},
      {"data offset 0", [](ModelWriter& w, Handle h) { return w.at(h).stored_data_offset = 0, !w.at(h).sections.empty(); }},
      {"data length beyond the section",
       [](ModelWriter& w, Handle h) { return w.at(h).stored_data_length = 0xFFFFF, !w.at(h).sections.empty(); }},
      {"section head of 0 words",
       [](ModelWriter& w, Handle h) {
         if (w.at(h).sections.empty()) return false;
         w.at(h).sections.back().stored_words = 0;
         return true;
       }},
      {"section past its block",
       [](ModelWriter& w, Handle h) {
         if (w.at(h).sections.empty()) return false;
         w.at(h).sections.front().stored_words = 0xFFFF;
         return true;
       }},
      {"inline words outside the directory",
       [](ModelWriter& w, Handle h) {
         if (w.at(h).inline_words.empty()) return false;
         for (auto& word : w.at(h).inline_words) word = Literal(0xFFFFF0);
         return true;
       }},
      {"inline words naming the record itself",
       [](ModelWriter& w, Handle h) {
         if (w.at(h).inline_words.empty()) return false;
         for (auto& word : w.at(h).inline_words) word = Ref(h);
         return true;
       }},
  };
  std::vector<DamagedFile> cases;
  // make must build the same model each time, because the record count is taken from one writer
  // while each case uses a fresh one.
  const int records = make()->size();
  for (const auto& [label, damage] : damages) {
    for (Handle h = 0; h < records; ++h) {
      auto w = make();
      if (label == "next link back to itself") {
        // A cycle that skips the ring start: the record's next names the one
        // before it, so a walk from the start never returns.
        Bytes data, directory;
        // The model is written once so that previous links are known; a record that is its own
        // previous is skipped.
        w->Write(&data, &directory);
        const Handle previous = w->at(h).previous;
        if (previous == h) continue;
        w->at(h).stored_next = w->NumberOf(previous);
      } else if (!damage(*w, h)) {
        continue;
      }
      // Each damaged model is the only entry of its container, named DAMAGED.
      cases.push_back({label + " at record " + std::to_string(h), WriteContainer({w->Entry("DAMAGED")})});
    }
  }
  return cases;
}

}  // namespace ov::catia_testing
