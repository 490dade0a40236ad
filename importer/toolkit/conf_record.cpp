// The conversion configuration record: creation, defaults, release and the
// add-in's options.
#include "toolkit/conf_record.h"

#include <cstring>

#include "toolkit/addin_options.h"
#include "toolkit/pool.h"
#include "toolkit/vx_format.h"

namespace ov {
namespace {

conf_record* current = nullptr;

// The record lives in the pool (and the decimals of %k are read from it).
const PoolResetRegistration forget_current{[] { set_current_conf(nullptr); }};

constexpr double kQuarterPi = 3.14159265358979 / 4.0;

// CATIA colour index k of 7-125 takes (k - 6) / 15 + 1, with 1 read as 8 and
// 8 as 4: the bands 7-20 (8), 21-35 (2), ..., 111-125 (4).
void default_colour_map(conf_record& c) {
  static constexpr int kFirst[7] = {1, 2, 3, 4, 5, 4, 7};
  for (int k = 0; k < 7; ++k) c.colour_map[k] = kFirst[k];
  for (int k = 7; k < kColourMapSize; ++k) {
    int v = (k - 6) / 15 + 1;
    if (v == 1)
      v = 8;
    else if (v == 8)
      v = 4;
    c.colour_map[k] = v;
  }
}

// Entry n starts with n + 1; the patterns are 45-degree lines but for entry 1.
void default_hatch_table(conf_record& c) {
  for (int n = 0; n < kHatchTableSize; ++n) c.hatch_table[n] = {n + 1, kQuarterPi, 9, 4.0};
  c.hatch_table[1] = {2, 0.0, 17, 2.0};
}

void default_text_graphism_table(conf_record& c) {
  for (int n = 0; n < kTextGraphismTableSize; ++n)
    c.text_graphism_table[n] = {n < 9 ? n + 1 : 0, 3.5f, 2.5666699f, 0.6999914f};
}

void default_domain_and_attributes(conf_record& c) {
  c.oldentity2d = 1;
  c.weight = 1.0;
  c.clipping = 1;
  c.rapport_hl_text = 0.7333429;
}

void default_transformations(conf_record& c) {
  c.discretisation = 50;
  c.seuil_colinearite = 1e-5;
  c.seuil_declench_colinea = 200;
  c.nb_max_trait_colinea = 200;
  c.tolerance_3d = 1e-7;
  c.text_reduction = 1.0;
  c.max_restriction = 10000;
  c.taille_symbol = 1.0;
  c.base_discretisation = 10;
  c.convert_plan_to_bspline = 1;
}

void default_file_and_tolerances(conf_record& c) {
  c.nb_fichiers_res = 1;
  c.taille_max = 200000000;
  c.degre_u = 5;
  c.degre_v = 5;
  c.ord_max = 2;
  c.tol_int = 0.1;
  c.tol_front_surf = 0.05;
  c.tol_front_courb = 0.05;
  c.degre_max = 10;
  c.nb_patch_min = 1;
  c.nb_pts_min_sur = 40;
  c.nb_pts_max_discret = 60;
  c.nb_decimale = 10;
}

void default_other_sections(conf_record& c) {
  c.version = 3;
  c.dxf_rapport_hl_text = 2.0 / 3.0;
  c.text_color = 4;
  c.text_weight = 0.4;
  c.witness_color = 1;
  c.witness_weight = 0.2;
  c.lc_color = 8;
  c.lc_weight = 0.2;
  c.lt_form = 3;
  c.tolerance_arcs = 1e-4;
}

}  // namespace

conf_record* current_conf() { return current; }

void set_current_conf(conf_record* record) {
  current = record;
  vx_bind_decimals(record ? &record->nb_decimale : nullptr);
}

conf_record* new_conf_record() { return static_cast<conf_record*>(st_alloc(sizeof(conf_record))); }

// Every field not named here is 0 (or empty): the record is cleared first,
// lists and tables included, so no setting inherits a value of an earlier
// record. What the record owns is released first.
void conf_defaults() {
  conf_record* c = current;
  if (!c) return;
  for (std::int32_t** list : {&c->entity_filter.entries, &c->layer_filter.entries, &c->entity_number_filter.entries,
                              &c->dxf_red, &c->dxf_green, &c->dxf_blue, &c->dxf_index, &c->thickness_colours})
    st_free(*list);
  st_free(c->thickness_values);
  st_free(c->medusa_type_filter);
  st_free(c->character_pairs);
  st_free(c->fichier_code_dat);
  st_free(c->fichier_codebin);
  std::memset(static_cast<void*>(c), 0, sizeof *c);
  default_domain_and_attributes(*c);
  default_transformations(*c);
  default_file_and_tolerances(*c);
  default_other_sections(*c);
  default_colour_map(*c);
  default_hatch_table(*c);
  default_text_graphism_table(*c);
}

void free_conf_record() {
  if (!current) return;
  conf_defaults();  // releases what the record owns
  st_free(current);
  set_current_conf(nullptr);
}

void apply_addin_options() {
  conf_record* c = current;
  if (!c) return;
  c->visibility = read_option_int(kGetMaskedEntities, 0) != 0 ? 1 : -1;
  c->frontiere_catia = 0;
  if (read_option_int(kUseOLEDM2SW, 1) != 0) {
    c->convert_plan_to_bspline = 1 - read_option_int(kConvertPlanarSurfaces, 0);
    c->read_analytique_surf = read_option_int(kConvertAnalyticalSurfaces, 0);
    c->super_surface = c->read_analytique_surf > 0 ? 1 : 0;
  } else {
    c->convert_plan_to_bspline = 1;
    c->read_analytique_surf = 0;
    c->super_surface = 0;
  }
  c->explose_group = 1;
}

}  // namespace ov
