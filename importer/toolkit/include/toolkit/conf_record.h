#pragma once
// The conversion configuration: every setting of the exchange toolkit in one
// record, made anew for each conversion. Defaults first (conf_defaults), then
// the add-in's registry options (apply_addin_options), then the configuration
// file (config_file.h), whose keys may override both.
//
// Fields are named after the configuration keys that set them, in lower case;
// the tables of config_keys.h say which section and key fill which field. A
// field that two keys set (PLANCATIA_TO_UNIFORM and CONVERT_PLAN_TO_BSPLINE,
// the [EUREKA CONF] aliases) is one field here too.
//
// One record is current at a time (current_conf); the record and its lists and
// tables live in the toolkit pool.
#include <cstdint>

namespace ov {

inline constexpr int kColourMapSize = 126;
inline constexpr int kHatchTableSize = 20;
inline constexpr int kTextGraphismTableSize = 20;
inline constexpr int kMedusaNameSlot = 6;  // 5 characters and a terminator
inline constexpr int kDxfTitleSize = 32;   // NOM_CARTOUCHE: 31 characters and a terminator

struct int_list {
  std::int32_t count;
  std::int32_t* entries;  // null when count is 0
};

struct hatch_entry {
  std::int32_t pattern;
  double angle;  // radians
  std::int32_t second;
  double spacing;
};

struct text_graphism_entry {
  std::int32_t font;
  float height;
  float width;
  float ratio;
};

struct conf_record {
  // [FILTRAGE DE DOMAINE]
  int draw, faces, surfaces, filaire, courbe_lim_3d, solid, cotation, annotation, ordinate, oldentity2d;
  // [MODIFICATION D'ATTRIBUT]
  int fils_de_102, fils_de_402, subordination;
  double weight;
  int visibility, hierarchy, matrice, vue_pro, xalde, quentra, briva, tombril2, catia, clipping, super_surface,
      line_property, coul_txt_ind, coul_txt_cot, coul_txt_ptc;
  double rapport_hl_text;
  // [TRANSFORMATION ENTITES]
  int discretisation;
  double seuil_colinearite;
  int clamp_curve, seuil_declench_colinea, nb_max_trait_colinea;
  double tolerance_3d;
  int color_type, mat_ang, mat_diam, mat_lin, mat_rad, mat_gset, diam_to_note, rad_to_note, ordinate_to_symb,
      line_to_hatch;
  double text_reduction;
  int text_scale, text_concat, text_explode, text_tell, camx_2d, deci_zevra, offset_to_curve, offset_to_surface,
      figure_to_group, group_to_figure, dim_to_gset, inch_to_mm, explose_group, dim_to_bloc, dim_to_note,
      paramc_to_bspline, bsplinec_to_bezier, params_to_bspline, quasis_to_bezier, curve_to_polyline,
      ellipse_to_polyline, polyline_to_uniform, max_restriction, frontiere_catia, ajout_frontiere_nat;
  double taille_symbol;
  int misslerc_to_bspline, texte_tombril, surf_to_fil;
  double ajout_normale;
  int base_discretisation, nurbs_to_polyline;
  int convert_plan_to_bspline;  // also PLANCATIA_TO_UNIFORM
  // [SCISSION FICHIER]
  int nb_fichiers_res, taille_max, par_410, par_404, par_solide, div_2d;
  // [TOLERANCE SURF OPTIMIZER]
  int degre_u, degre_v, ord_max;
  double tol_int, tol_front_surf, tol_front_courb;
  int degre_max, nb_patch_min;
  double tol_colinea;
  int nb_pts_min_sur, nb_pts_max_discret;
  // [TOLERANCE]
  int nb_decimale;
  // [SUPPRESSION ENTITES]
  int vue, point_dep, point_ind, hachures, rgb_color, symbol, euclid_108, catia_skin, catia_volume;
  // [CATIA CONF]
  int choix_model, choix_axis, filtre_layer, read_analytique_surf;
  // [SAT CONF], [STILO CONF], [SW CONF], [CADDS CONF]
  int version, topcad_camand, batch, hatchfirst, solid_to_bounded;
  // [EUREKA CONF] (its other keys are frontiere_catia, surfaces, filaire, solid)
  int debug, delete_blank, create_solid, transfert_layer;
  // [LECTURE DXF]
  char nom_cartouche[kDxfTitleSize];
  int recup_echelle, recup_format, inverse_ordre_solid;
  double dxf_rapport_hl_text;
  // [GENERATION FICHIER RAPPORT]
  int html;
  // [ECRITURE DXF]
  int couleur;
  int max_couleur;  // size of the dxf colour table
  std::int32_t *dxf_red, *dxf_green, *dxf_blue, *dxf_index;
  // [ASSOCIATION]
  int nb_couleur_epaisseur;  // size of the colour thickness table
  std::int32_t* thickness_colours;
  double* thickness_values;
  // [NC3D]
  int actif, modif_dim_attribut, text_color;
  double text_weight;
  int witness_color;
  double witness_weight;
  int lc_color;
  double lc_weight;
  int lt_form;
  // [LECTURE MEDUSA]
  char* fichier_code_dat;  // pool copies, null when absent
  char* fichier_codebin;
  int flatten;
  double tolerance_arcs;
  // [FILTRAGE CLASSES MEDUSA]
  int decorative_text, prim, super_prim, clump, super_clump;
  // [ECRITURE PRO]
  int blanc_noir, rapport_detaille, affichage, batch_pro;
  // [LAYER PER SOLID]
  int activate, first_layer_solid, layer_other_entities;

  // Lists.
  int_list entity_filter;          // [FILTRAGE ENTITE]
  int_list layer_filter;           // [FILTRAGE LAYER]
  int_list entity_number_filter;   // [FILTRAGE NUMERO ENTITE]
  std::int32_t medusa_type_count;  // [FILTRAGE TYPES MEDUSA]
  char (*medusa_type_filter)[kMedusaNameSlot];
  std::int32_t character_pair_count;  // [TRANSFORMATION CARACTERE]
  char (*character_pairs)[2];         // (from, to)

  // Tables.
  std::int32_t colour_map[kColourMapSize];  // [CORRES COULEUR CATIA]: entries 0-6
  hatch_entry hatch_table[kHatchTableSize];
  text_graphism_entry text_graphism_table[kTextGraphismTableSize];
};

// The current record; null while none is.
conf_record* current_conf();
void set_current_conf(conf_record* record);

// A zeroed record from the pool (lists empty), not yet current; null when the
// pool refuses.
conf_record* new_conf_record();
// Sets every default of the current record (nothing without one).
void conf_defaults();
// Frees the current record with its lists and texts; no record is current after.
void free_conf_record();

// The add-in's options as they enter the current record (VISIBILITY,
// FRONTIERE_CATIA, the surface conversions, EXPLOSE_GROUP); each option is
// read with the write-back rule of addin_options.h.
void apply_addin_options();

}  // namespace ov
