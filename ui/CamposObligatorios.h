#pragma once
// The boxes a save needs filled, checked in order before anything is stored:
// the first one left empty is named to the user and takes the focus.
//
//   if (!CamposLlenos({{txtCodigo, "Código"}, {txtNombre, "Nombre"}}))
//       return;   // "Debe llenar el campo "Código"" was shown, txtCodigo has the focus
//
// A box holding only blanks counts as filled (the windows store it as typed).
#include <initializer_list>

class TextBox;

struct CampoObligatorio {
    TextBox* caja;
    const char* nombre;  // as the message names it (UTF-8)
};

// True when every box holds text.
bool CamposLlenos(std::initializer_list<CampoObligatorio> campos);
