// Transforms of draughting annotations: texts, callout curves, terminators,
// dimensions, symbols and placed annotations. Every geometric item an
// annotation reaches moves: its points, curves and text placements.
#include "toolkit/conf_record.h"
#include "toolkit/entity_release.h"
#include "toolkit/entity_transforms.h"
#include "transform_session.h"

namespace ov {

using namespace transform_detail;

namespace {


// Moves draughting annotations under a transformation_operator_3d, working down from a placed
// drawing replica or a dimension callout to the points, curve lists, text placements and symbol
// scales they reach. Each public entry opens a transform_scope before any check and passes work to
// the private helpers, which open none. Records go through first_move before they move, and one it
// rejects is skipped with everything below it. Kind codes pick each cast;
// transform_callout_element serves both callout contents and composite texts, and it calls
// transform_curve_select_record, which calls it again. Anything that is not a text, a symbol or a
// curve list goes to transform_entity.
void transform_text_literal(transformation_operator_3d* op, text_literal* text) {
  if (text == nullptr || !first_move(op, text)) return;
  // The placement's reference direction is the text direction: it turns with
  // the operator, which is the text's angle growing by the rotation's angle.
  transform_placement_select(op, text->placement);
}

// A placed symbol: its placement, and its size with the scale.
void transform_defined_symbol(transformation_operator_3d* op, defined_symbol* symbol) {
  // The guard is on the target, not on the symbol; a symbol with no target is left alone.
  if (symbol == nullptr || symbol->target == nullptr || !first_move(op, symbol->target)) return;
  transform_placement_select(op, symbol->target->placement);
  // Example: a factor of 2 turns x_scale 0.5 and y_scale 1.5 into 1 and 3, after the placement has
  // already moved.
  const double factor = length_factor(op);
  symbol->target->x_scale *= factor;
  symbol->target->y_scale *= factor;
}

// A representation item of a drawing: a text, a symbol, a list of curves, or
// anything transform_entity moves.
void transform_drawing_item(transformation_operator_3d* op, select_ref* item) {
  if (item == nullptr || item->target == nullptr) return;
  switch (item->code) {
    case text_literal::kCode: transform_text_literal(op, static_cast<text_literal*>(item->target)); break;
    case defined_symbol::kCode: transform_defined_symbol(op, static_cast<defined_symbol*>(item->target)); break;
    case curve_list::kCode: {
      auto* list = static_cast<curve_list*>(item->target);
      // The list is guarded as a whole, and then each curve moves; a null items array moves
      // nothing, whatever count says.
      if (!first_move(op, list)) break;
      for (int i = 0; list->curves.items != nullptr && i < list->curves.count; ++i)
        transform_curve_select(op, list->curves.items[i]);
      break;
    }
    default: transform_entity(op, item); break;
  }
}

template <int Code>
void transform_occurrence(transformation_operator_3d* op, styled_occurrence<Code>* occurrence) {
  // The occurrence's styles are left alone; only the item it presents moves.
  if (occurrence != nullptr && first_move(op, occurrence)) transform_drawing_item(op, occurrence->item);
}

void transform_occurrence_select(transformation_operator_3d* op, annotation_occurrence_select* select) {
  if (select == nullptr || !first_move(op, select)) return;
  // Kinds 811 and 812 move the occurrence and 813 goes through transform_terminator. Any other
  // kind moves no record, but the select's own item still moves after the switch.
  switch (select->kind) {
    case 811: transform_occurrence(op, static_cast<annotation_occurrence*>(select->record)); break;
    case 812: transform_occurrence(op, static_cast<annotation_curve_occurrence*>(select->record)); break;
    case 813: transform_terminator(op, static_cast<annotation_fill_area_occurrence*>(select->record)); break;
    default: break;
  }
  transform_drawing_item(op, select->item);
}

// Declared ahead because transform_curve_select_record calls it, and it calls that template back
// for kinds 818 and 849.
void transform_callout_element(transformation_operator_3d* op, int kind, void* record);

template <int Code>
void transform_curve_select_record(transformation_operator_3d* op, callout_curve_select_record<Code>* select) {
  if (select == nullptr || !first_move(op, select)) return;
  transform_callout_element(op, select->kind, select->record);
  transform_occurrence_select(op, select->occurrence);
  transform_drawing_item(op, select->item);
}

void transform_callout_element(transformation_operator_3d* op, int kind, void* record) {
  if (record == nullptr) return;
  switch (kind) {
    case 811: transform_occurrence(op, static_cast<annotation_occurrence*>(record)); break;
    case 812: transform_occurrence(op, static_cast<annotation_curve_occurrence*>(record)); break;
    case 813: transform_terminator(op, static_cast<annotation_fill_area_occurrence*>(record)); break;
    case 844: transform_occurrence(op, static_cast<annotation_text_occurrence*>(record)); break;
    case 845: transform_occurrence(op, static_cast<annotation_subfigure_occurrence*>(record)); break;
    case 816: transform_dimension_curve(op, static_cast<callout_curve*>(record)); break;
    // A flagged curve is moved inline with the same steps as transform_dimension_curve, but
    // without opening a scope.
    case 817: {
      auto* curve = static_cast<callout_curve_with_flag*>(record);
      if (!first_move(op, curve)) break;
      transform_occurrence_select(op, curve->occurrence);
      transform_drawing_item(op, curve->item);
      break;
    }
    case 818: transform_curve_select_record(op, static_cast<leader_curve_select*>(record)); break;
    case 848: transform_occurrence_select(op, static_cast<annotation_occurrence_select*>(record)); break;
    case 849: transform_curve_select_record(op, static_cast<callout_curve_select*>(record)); break;
    // Kinds 864 and 866 come from composite texts: a literal, or a nested composite text.
    case 864: transform_text_literal(op, static_cast<text_literal*>(record)); break;
    case 866: transform_annotation_text(op, static_cast<composite_text*>(record)); break;
    default: break;
  }
}

template <int Code>
void transform_callout(transformation_operator_3d* op, draughting_callout_record<Code>* callout) {
  if (callout == nullptr || !first_move(op, callout)) return;
  // When the leader text is kept, a leader-directed callout skips its first element. Example: with
  // three elements and texte_tombril set, elements 1 and 2 move; with no conf, or with the flag at
  // 0, all three move.
  const int first = Code == leader_directed_callout::kCode && transform_keeps_leader_text() ? 1 : 0;
  for (int i = first; callout->contents.items != nullptr && i < callout->contents.count; ++i) {
    draughting_callout_element* element = callout->contents.items[i];
    if (element != nullptr) transform_callout_element(op, element->kind, element->record);
  }
  // The callout's own point moves after its contents, for every callout code.
  move_point(op, callout->point);
}

}  // namespace

bool transform_keeps_leader_text() {
  const conf_record* conf = current_conf();
  return conf != nullptr && conf->texte_tombril != 0;
}

void transform_annotation_text(transformation_operator_3d* op, composite_text* text) {
  // The scope opens before the null checks, so it covers even a call that returns at once.
  transform_scope scope;
  if (op == nullptr || text == nullptr || !first_move(op, text)) return;
  for (int i = 0; text->collected_texts.items != nullptr && i < text->collected_texts.count; ++i) {
    text_or_character* element = text->collected_texts.items[i];
    if (element != nullptr) transform_callout_element(op, element->kind, element->record);
  }
}

void transform_dimension_curve(transformation_operator_3d* op, callout_curve* curve) {
  transform_scope scope;
  if (op == nullptr || curve == nullptr || !first_move(op, curve)) return;
  transform_occurrence_select(op, curve->occurrence);
  transform_drawing_item(op, curve->item);
}

void transform_terminator(transformation_operator_3d* op, annotation_fill_area_occurrence* terminator) {
  transform_scope scope;
  // A null terminator is caught inside transform_occurrence, so only op is checked here.
  if (op != nullptr) transform_occurrence(op, terminator);
}

void transform_dimension(transformation_operator_3d* op, entity_code code, void* callout) {
  transform_scope scope;
  if (op == nullptr || callout == nullptr) return;
  // Codes 852 to 857 each cast to their own callout record; any other code moves nothing.
  switch (code) {
    case 852: transform_callout(op, static_cast<draughting_callout*>(callout)); break;
    case 853: transform_callout(op, static_cast<datum_feature_callout*>(callout)); break;
    case 854: transform_callout(op, static_cast<angular_dimension*>(callout)); break;
    case 855: transform_callout(op, static_cast<leader_directed_callout*>(callout)); break;
    case 856: transform_callout(op, static_cast<radius_dimension*>(callout)); break;
    case 857: transform_callout(op, static_cast<dimension_curve_directed_callout*>(callout)); break;
    default: break;
  }
}

void transform_callout_870(transformation_operator_3d* op, drawing_annotation* annotation) {
  transform_scope scope;
  if (op == nullptr || annotation == nullptr || !first_move(op, annotation)) return;
  // The text moves first, then the geometric items, then each callout curve through
  // transform_dimension_curve, which opens a scope of its own.
  transform_annotation_text(op, annotation->text);
  for (int i = 0; annotation->items.items != nullptr && i < annotation->items.count; ++i)
    transform_drawing_item(op, annotation->items.items[i]);
  for (int i = 0; annotation->callout_curves.items != nullptr && i < annotation->callout_curves.count; ++i)
    transform_dimension_curve(op, annotation->callout_curves.items[i]);
}

void transform_dimension_846(transformation_operator_3d* op, annotation_symbol_occurrence* symbol) {
  transform_scope scope;
  if (op == nullptr || symbol == nullptr || !first_move(op, symbol)) return;
  move_point(op, symbol->point);
  transform_drawing_item(op, symbol->item);
}

void transform_placed_annotation(transformation_operator_3d* op, drawing_replica* replica) {
  transform_scope scope;
  if (op == nullptr || replica == nullptr || !first_move(op, replica)) return;
  // carried dispatches the replica's record by kind under whichever operator it is given; kinds
  // without a case here go to transform_dimension.
  const auto carried = [&](transformation_operator_3d* by) {
    switch (replica->kind) {
      case 813: transform_terminator(by, static_cast<annotation_fill_area_occurrence*>(replica->record)); break;
      case 816: transform_dimension_curve(by, static_cast<callout_curve*>(replica->record)); break;
      case 846: transform_dimension_846(by, static_cast<annotation_symbol_occurrence*>(replica->record)); break;
      case 866: transform_annotation_text(by, static_cast<composite_text*>(replica->record)); break;
      case 870: transform_callout_870(by, static_cast<drawing_annotation*>(replica->record)); break;
      default: transform_dimension(by, replica->kind, replica->record); break;
    }
  };
  // The replica's own transformation is applied before op, so the record is first placed by the
  // replica and then moved with the rest.
  if (replica->transformation != nullptr) carried(replica->transformation);
  carried(op);
  if (replica->transformation != nullptr) {
    // forget_operator receives the replica's operator before it is released, and the field then
    // takes the pointer its release returns.
    forget_operator(replica->transformation);
    replica->transformation = libere_transformation_operator_3d(replica->transformation);
  }
}

}  // namespace ov
