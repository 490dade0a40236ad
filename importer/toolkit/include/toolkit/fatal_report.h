#pragma once
// The error report that ends in a message box, and the first error class a
// conversion reported.
//
//   class   text                                               first_error_code
//   1       " ERREUR Memoire lors des allocations.\n\a\a"      -1
//   2       "  Erreur de Pile .\n\a\a"                         -2
//   3       "  lors des ouvertures de fichiers.\n\a\a"         -3
//   99      " Cancel by user"                                  -9
//   other   "> lors du chargement de l'entite #<|class|>.\n\a\a"   -14
//
// The text goes to the message stream as ">%s\n" and, unless the conversion was
// cancelled first, into a message box titled "Interface VEXA".

namespace ov {

// Reports the class and answers -1; the caller decides what follows.
int fatal_report(int error_class);

// The code of the first class reported since the last reset; 0 when none.
int first_error_code();

// The boxes the reports showed since the last reset.
int fatal_report_count();

// The driver resets it as each conversion starts, so that a conversion the user
// cancelled does not silence the error boxes of later ones.
void reset_first_error_code();

}  // namespace ov
