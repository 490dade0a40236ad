// The key tables of the configuration file.
#include "config_keys.h"

namespace ov::config {
namespace {

using R = conf_record;
constexpr Key I(const char* name, int R::*field) { return Key{name, field, nullptr}; }
// D is the real counterpart of I: only the double member pointer is set, so set_key converts the
// value with to_double.
constexpr Key D(const char* name, double R::*field) { return Key{name, nullptr, field}; }
// The key is taken by value, so Alias hands back a marked copy and leaves the argument alone. A
// read_only entry is another spelling the reader accepts for a field that already has a name the
// writer uses.
constexpr Key Alias(Key key) {
  key.read_only = true;
  return key;
}

// CONVERT_PLAN_TO_BSPLINE and READ_ANALYTIQUE_SURF fill the same fields that apply_addin_options
// sets. read_config reads this section before [TRANSFORMATION ENTITES], so a PLANCATIA_TO_UNIFORM
// line there overrides the CONVERT_PLAN_TO_BSPLINE value read here.
constexpr Key kCatiaConfKeys[] = {
    I("CHOIX_MODEL", &R::choix_model), I("CHOIX_AXIS", &R::choix_axis), I("FILTRE_LAYER", &R::filtre_layer),
    I("CONVERT_PLAN_TO_BSPLINE", &R::convert_plan_to_bspline), I("READ_ANALYTIQUE_SURF", &R::read_analytique_surf)};
constexpr Key kStiloKeys[] = {I("TOPCAD_CAMAND", &R::topcad_camand)};
constexpr Key kSwKeys[] = {I("BATCH", &R::batch), I("HATCHFIRST", &R::hatchfirst)};
// SURFACES, FILAIRE and SOLID also appear in [EUREKA CONF] with the same fields. read_eureka_conf
// runs after read_config in read_config_everything, so when both sections set them, the Eureka
// value stays.
constexpr Key kDomainKeys[] = {I("DRAW", &R::draw),
                               I("FACES", &R::faces),
                               I("SURFACES", &R::surfaces),
                               I("FILAIRE", &R::filaire),
                               I("COURBE_LIM_3D", &R::courbe_lim_3d),
                               I("SOLID", &R::solid),
                               I("COTATION", &R::cotation),
                               I("ANNOTATION", &R::annotation),
                               I("ORDINATE", &R::ordinate),
                               I("OLDENTITY2D", &R::oldentity2d)};
// RAPPORT_HL_TEXT here fills rapport_hl_text, while the same name in [LECTURE DXF] fills
// dxf_rapport_hl_text. Keys are matched only within their own section, so the two never clash.
// VISIBILITY is also rewritten by apply_addin_options.
constexpr Key kAttributeKeys[] = {I("FILS_DE_102", &R::fils_de_102),
                                  I("FILS_DE_402", &R::fils_de_402),
                                  I("SUBORDINATION", &R::subordination),
                                  D("WEIGHT", &R::weight),
                                  I("VISIBILITY", &R::visibility),
                                  I("HIERARCHY", &R::hierarchy),
                                  I("MATRICE", &R::matrice),
                                  I("VUE_PRO", &R::vue_pro),
                                  I("XALDE", &R::xalde),
                                  I("TOMBRIL2", &R::tombril2),
                                  I("QUENTRA", &R::quentra),
                                  I("BRIVA", &R::briva),
                                  I("CATIA", &R::catia),
                                  I("SUPER_SURFACE", &R::super_surface),
                                  I("LINE_PROPERTY", &R::line_property),
                                  I("COUL_TXT_IND", &R::coul_txt_ind),
                                  I("COUL_TXT_COT", &R::coul_txt_cot),
                                  I("COUL_TXT_PTC", &R::coul_txt_ptc),
                                  I("CLIPPING", &R::clipping),
                                  D("RAPPORT_HL_TEXT", &R::rapport_hl_text)};
// Both names of an aliased field match, for example QUASIC_TO_BSPLINE and BSPLINEC_TO_BEZIER.
// read_key_section applies lines in file order, so whichever of the two comes later in the section
// wins. FRONTIERE_CATIA shares its field with CLOSE_BOUNDARIES in [EUREKA CONF], which is read
// later.
constexpr Key kTransformationKeys[] = {
    I("DISCRETISATION", &R::discretisation), D("SEUIL_COLINEARITE", &R::seuil_colinearite),
    I("CLAMP_CURVE", &R::clamp_curve), I("SEUIL_DECLENCH_COLINEA", &R::seuil_declench_colinea),
    I("NB_MAX_TRAIT_COLINEA", &R::nb_max_trait_colinea), D("TOLERANCE_3D", &R::tolerance_3d),
    I("COLOR_TYPE", &R::color_type), I("MAT_ANG", &R::mat_ang), I("MAT_DIAM", &R::mat_diam), I("MAT_LIN", &R::mat_lin),
    I("MAT_RAD", &R::mat_rad), I("MAT_GSET", &R::mat_gset), I("DIAM_TO_NOTE", &R::diam_to_note),
    I("RAD_TO_NOTE", &R::rad_to_note), I("ORDINATE_TO_SYMB", &R::ordinate_to_symb),
    I("LINE_TO_HATCH", &R::line_to_hatch), D("TEXT_REDUCTION", &R::text_reduction), I("TEXT_SCALE", &R::text_scale),
    I("TEXT_CONCAT", &R::text_concat), I("TEXT_EXPLODE", &R::text_explode), I("TEXT_TELL", &R::text_tell),
    I("CAMX_2D", &R::camx_2d), I("DECI_ZEVRA", &R::deci_zevra), I("OFFSET_TO_CURVE", &R::offset_to_curve),
    I("OFFSET_TO_SURFACE", &R::offset_to_surface), I("FIGURE_TO_GROUP", &R::figure_to_group),
    I("GROUP_TO_FIGURE", &R::group_to_figure), I("DIM_TO_GSET", &R::dim_to_gset), I("INCH_TO_MM", &R::inch_to_mm),
    I("EXPLOSE_GROUP", &R::explose_group), I("DIM_TO_BLOC", &R::dim_to_bloc), I("DIM_TO_NOTE", &R::dim_to_note),
    I("PARAMC_TO_BSPLINE", &R::paramc_to_bspline), I("BSPLINEC_TO_BEZIER", &R::bsplinec_to_bezier),
    Alias(I("QUASIC_TO_BSPLINE", &R::bsplinec_to_bezier)), I("PARAMS_TO_BSPLINE", &R::params_to_bspline),
    I("QUASIS_TO_BEZIER", &R::quasis_to_bezier), Alias(I("QUASIS_TO_BSPLINE", &R::quasis_to_bezier)),
    I("CURVE_TO_POLYLINE", &R::curve_to_polyline), I("ELLIPSE_TO_POLYLINE", &R::ellipse_to_polyline),
    I("POLYLINE_TO_UNIFORM", &R::polyline_to_uniform), I("MAX_RESTRICTION", &R::max_restriction),
    I("FRONTIERE_CATIA", &R::frontiere_catia), I("AJOUT_FRONTIERE_NAT", &R::ajout_frontiere_nat),
    D("TAILLE_SYMBOL", &R::taille_symbol), I("MISSLERC_TO_BSPLINE", &R::misslerc_to_bspline),
    I("TEXTE_TOMBRIL", &R::texte_tombril), I("SURF_TO_FIL", &R::surf_to_fil), D("AJOUT_NORMALE", &R::ajout_normale),
    I("BASE_DISCRETISATION", &R::base_discretisation), I("NURBS_TO_POLYLINE", &R::nurbs_to_polyline),
    // The field of CONVERT_PLAN_TO_BSPLINE, which [CATIA CONF] writes.
    Alias(I("PLANCATIA_TO_UNIFORM", &R::convert_plan_to_bspline))};
// Integer switches only; conf_defaults leaves every one of them at 0.
constexpr Key kDeletionKeys[] = {I("VUE", &R::vue),
                                 I("POINT_IND", &R::point_ind),
                                 I("POINT_DEP", &R::point_dep),
                                 I("HACHURES", &R::hachures),
                                 I("RGB_COLOR", &R::rgb_color),
                                 I("SYMBOL", &R::symbol),
                                 I("EUCLID_108", &R::euclid_108),
                                 I("CATIA_SKIN", &R::catia_skin),
                                 I("CATIA_VOLUME", &R::catia_volume)};
// conf_defaults starts NB_FICHIERS_RES at 1 and TAILLE_MAX at 200000000; the other four keys start
// at 0.
constexpr Key kFileSplitKeys[] = {I("NB_FICHIERS_RES", &R::nb_fichiers_res),
                                  I("TAILLE_MAX", &R::taille_max),
                                  I("PAR_410", &R::par_410),
                                  I("PAR_404", &R::par_404),
                                  I("PAR_SOLIDE", &R::par_solide),
                                  I("DIV_2D", &R::div_2d)};
// set_current_conf binds nb_decimale to vx_bind_decimals, so this key also changes how many
// decimals the vx formatting prints.
constexpr Key kToleranceKeys[] = {I("NB_DECIMALE", &R::nb_decimale)};
// TOL_COLINEA is the only key of this table that conf_defaults does not set, so it stays 0 unless
// the file gives it.
constexpr Key kOptimizerKeys[] = {I("DEGRE_U", &R::degre_u),
                                  I("DEGRE_V", &R::degre_v),
                                  I("ORD_MAX", &R::ord_max),
                                  D("TOL_INT", &R::tol_int),
                                  D("TOL_FRONT_SURF", &R::tol_front_surf),
                                  D("TOL_FRONT_COURB", &R::tol_front_courb),
                                  I("DEGRE_MAX", &R::degre_max),
                                  I("NB_PATCH_MIN", &R::nb_patch_min),
                                  D("TOL_COLINEA", &R::tol_colinea),
                                  I("NB_PTS_MIN_SUR", &R::nb_pts_min_sur),
                                  I("NB_PTS_MAX_DISCRET", &R::nb_pts_max_discret)};
// VERSION starts at 3 in conf_defaults.
constexpr Key kSatKeys[] = {I("VERSION", &R::version)};
constexpr Key kMedusaClassKeys[] = {I("DECORATIVE_TEXT", &R::decorative_text), I("PRIM", &R::prim),
                                    I("SUPER_PRIM", &R::super_prim), I("CLUMP", &R::clump),
                                    I("SUPER_CLUMP", &R::super_clump)};
// read_key_value keeps blanks in the key, so "BLANC <-> NOIR=1" matches. "BLANC <-> NOIR = 1" does
// not match: its key gets a trailing blank, and its value would end at the first blank anyway.
constexpr Key kProKeys[] = {I("BLANC <-> NOIR", &R::blanc_noir), I("RAPPORT DETAILLE", &R::rapport_detaille),
                            I("AFFICHAGE", &R::affichage), I("BATCH_PRO", &R::batch_pro)};
constexpr Key kLayerPerSolidKeys[] = {I("ACTIVATE", &R::activate), I("FIRST_LAYER_SOLID", &R::first_layer_solid),
                                      I("LAYER_OTHER_ENTITIES", &R::layer_other_entities)};
constexpr Key kCaddsKeys[] = {I("SOLID_TO_BOUNDED", &R::solid_to_bounded)};
// CLOSE_BOUNDARIES writes frontiere_catia, the field of FRONTIERE_CATIA. This table is read only
// by read_eureka_conf, not by read_config.
constexpr Key kEurekaKeys[] = {I("CLOSE_BOUNDARIES", &R::frontiere_catia),
                               I("DELETE_BLANK", &R::delete_blank),
                               I("DEBUG", &R::debug),
                               I("CREATE_SOLID", &R::create_solid),
                               I("TRANSFERT_LAYER", &R::transfert_layer),
                               I("SURFACES", &R::surfaces),
                               I("FILAIRE", &R::filaire),
                               I("SOLID", &R::solid)};
// NOM_CARTOUCHE, a text, is handled by its section's reader and writer.
constexpr Key kDxfReadingKeys[] = {I("RECUP_ECHELLE", &R::recup_echelle), I("RECUP_FORMAT", &R::recup_format),
                                   I("INVERSE_ORDRE_SOLID", &R::inverse_ordre_solid),
                                   D("RAPPORT_HL_TEXT", &R::dxf_rapport_hl_text)};
// A single integer switch; conf_defaults leaves it at 0.
constexpr Key kReportKeys[] = {I("HTML", &R::html)};
// conf_defaults gives TEXT_COLOR 4, TEXT_WEIGHT 0.4, WITNESS_COLOR 1, WITNESS_WEIGHT 0.2, LC_COLOR
// 8, LC_WEIGHT 0.2 and LT_FORM 3; ACTIF and MODIF_DIM_ATTRIBUT start at 0.
constexpr Key kNc3dKeys[] = {I("ACTIF", &R::actif),
                             I("MODIF_DIM_ATTRIBUT", &R::modif_dim_attribut),
                             I("TEXT_COLOR", &R::text_color),
                             D("TEXT_WEIGHT", &R::text_weight),
                             I("WITNESS_COLOR", &R::witness_color),
                             D("WITNESS_WEIGHT", &R::witness_weight),
                             I("LC_COLOR", &R::lc_color),
                             D("LC_WEIGHT", &R::lc_weight),
                             I("LT_FORM", &R::lt_form)};
// MAX_COULEUR and NB_COULEUR_EPAISSEUR size tables: their sections' readers
// take them.
constexpr Key kDxfWritingKeys[] = {I("COULEUR", &R::couleur)};

// Each table array converts to a span over itself. Because Section is constexpr, every KeySection
// below gets a constant initializer. The spans point at static arrays, so they stay valid for the
// whole run.
constexpr KeySection Section(const char* name, std::span<const Key> keys) { return KeySection{name, keys}; }

}  // namespace

// The bracketed names are matched by prefix against section header lines, so a header may carry
// trailing text after its closing bracket.
const KeySection kCatiaConf = Section("[CATIA CONF]", kCatiaConfKeys);
const KeySection kStiloConf = Section("[STILO CONF]", kStiloKeys);
const KeySection kSwConf = Section("[SW CONF]", kSwKeys);
const KeySection kDomainFilter = Section("[FILTRAGE DE DOMAINE]", kDomainKeys);
const KeySection kAttributeChanges = Section("[MODIFICATION D'ATTRIBUT]", kAttributeKeys);
const KeySection kTransformations = Section("[TRANSFORMATION ENTITES]", kTransformationKeys);
const KeySection kDeletions = Section("[SUPPRESSION ENTITES]", kDeletionKeys);
const KeySection kFileSplit = Section("[SCISSION FICHIER]", kFileSplitKeys);
const KeySection kTolerance = Section("[TOLERANCE]", kToleranceKeys);
const KeySection kSurfaceOptimizer = Section("[TOLERANCE SURF OPTIMIZER]", kOptimizerKeys);
const KeySection kSatConf = Section("[SAT CONF]", kSatKeys);
const KeySection kMedusaClasses = Section("[FILTRAGE CLASSES MEDUSA]", kMedusaClassKeys);
const KeySection kProWriting = Section("[ECRITURE PRO]", kProKeys);
const KeySection kLayerPerSolid = Section("[LAYER PER SOLID]", kLayerPerSolidKeys);
const KeySection kCaddsConf = Section("[CADDS CONF]", kCaddsKeys);
const KeySection kEurekaConf = Section("[EUREKA CONF]", kEurekaKeys);
const KeySection kDxfReading = Section("[LECTURE DXF]", kDxfReadingKeys);
const KeySection kReportGeneration = Section("[GENERATION FICHIER RAPPORT]", kReportKeys);
const KeySection kNc3d = Section("[NC3D]", kNc3dKeys);
// COULEUR is the only key this table sets directly. MAX_COULEUR reaches read_dxf_writing's handler
// as an unknown key.
const KeySection kDxfWriting = Section("[ECRITURE DXF]", kDxfWritingKeys);
// NB_COULEUR_EPAISSEUR, its only key, sizes a table: its reader takes it.
const KeySection kAssociation = Section("[ASSOCIATION]", {});

}  // namespace ov::config
