// The CATIA version 4 reader: the input is taken for a whole file, every model
// in it is loaded, its inventory built, and every inventory item goes through
// the converter of its type, as the conversion does. The sanitizers watch the
// reader; each model is freed before the next, so a leak shows too.
#include <cstdio>
#include <fstream>
#include <string>

#include "catia/conversion.h"
#include "catia/inventory.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia/progress.h"
#include "fuzz_support.h"
#include "platform/ui_script.h"
#include "toolkit/conf_record.h"
#include "toolkit/pool.h"
#include "toolkit/report_files.h"

namespace {

using namespace ov::catia;

std::string WriteInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = ov::fuzz::ScratchFolder() + "/input.catia";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

// Item `index` of the inventory through the converter of its type.
void ConvertItem(int index, int type, int number) {
  int* faces = nullptr;
  switch (type) {
    case 1:
      convert_catia_point(index, ov::new_cartesian_point(), 0);
      break;
    case 2:
      convert_catia_line(index, ov::new_line(), 0);
      break;
    case 3:
      convert_catia_curve(index, ov::new_select_ref(), 0);
      break;
    case 4:
      convert_catia_plane(index, ov::new_plane(), 0);
      break;
    case 5:
      convert_catia_surface(index, ov::new_patch_grid_surface(), 0);
      convert_catia_revolution_surface(index, ov::new_select_ref(), 0);
      break;
    case 6:
      convert_catia_face(index, ov::new_curve_bounded_surface(), 0);
      break;
    case 7:  // a volume lists its faces as a skin does
      convert_catia_skin(number, &faces, 1);
      break;
    case 12:
      convert_catia_edge(index, ov::new_composite_curve(), 0);
      break;
    case 13:
      convert_catia_skin(index, &faces, 0);
      break;
    case 16:
    case 17: {
      ov::entity_header header{};
      convert_catia_solid(index, &faces, &header, 0);
      break;
    }
    case 28:
      convert_catia_ditto(index, ov::new_mapped_item(), 0);
      break;
    case 35:
      convert_catia_skin_d(index, ov::new_representation_map(), 0);
      break;
    case 46:
      convert_catia_nurbs_curve(index, ov::new_select_ref(), 0);
      break;
    default:
      break;
  }
}

void ConvertModel() {
  if (!new_inventory()) return;
  if (build_inventory() == 0) {
    link_ditto_details();
    write_entity_list();
    const inventory* inv = current_inventory();
    for (unsigned i = 0; i < inv->count; ++i)
      ConvertItem(static_cast<int>(i), inv->items[i].type, inv->items[i].entity_number);
  }
  close_progress_dialog();
  cancel_flag = 0;
  free_inventory();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteInput(data, size);
  ov::ScriptedUi ui([](const std::string&) {});  // the progress dialog is shown to no one
  ov::set_current_conf(ov::new_conf_record());
  ov::conf_defaults();
  std::FILE* report = std::tmpfile();
  ov::set_reader_report(report);
  int count = 0, error = 0;
  gimnum_scan(path.c_str(), &count, &error);
  for (int model = 1; error == 0 && model <= count; ++model) {
    int load_error = 0;
    gimrea_load(&model, path.c_str(), 0, 0, 0, &load_error);
    if (load_error == 0) ConvertModel();  // the next load forgets this model
  }
  ov::set_reader_report(nullptr);
  if (report) std::fclose(report);
  free_model();
  ov::free_conf_record();
  ov::st_free_all();
  return 0;
}
