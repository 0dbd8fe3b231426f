/*
 * Builds static cards that pair a frmBases table with member pointers to its fields, and saves one
 * partner row through them. GuardarSocio resolves each pointer against the single frmBases
 * instance and hands the table, the id and the field/text pairs to GuardarFila.
 */
#include "data/Socios.h"

#include "data/frmBases.h"

const FichaSocio& FichaCliente()
{
    static const FichaSocio f{
        &frmBases::datClientes,
        &frmBases::camCliId,
        {&frmBases::camCliCodigo, &frmBases::camCliNombre, &frmBases::camCliNFiscal, &frmBases::camCliIFiscal,
         &frmBases::camCliDocumento, &frmBases::camCliDomicilio, &frmBases::camCliPoblacion, &frmBases::camCliCPostal,
         &frmBases::camCliProvincia, &frmBases::camCliTel1, &frmBases::camCliTel2, &frmBases::camCliFax,
         &frmBases::camCliMail, &frmBases::camCliWebPage},
    };
    return f;
}

const FichaSocio& FichaProveedor()
{
    static const FichaSocio f{
        &frmBases::datProveedores,
        &frmBases::camProId,
        {&frmBases::camProCodigo, &frmBases::camProNombre, &frmBases::camProNFiscal, &frmBases::camProIFiscal,
         &frmBases::camProDireccion, &frmBases::camProTelefono, &frmBases::camProFax, &frmBases::camProEmail},
    };
    return f;
}

// The field at position i gets the i-th text. Fields past the end of valores get an empty QString,
// and extra texts are ignored.
Resultado GuardarSocio(const FichaSocio& ficha, const QString& id, const QStringList& valores)
{
    frmBases& b = frmBases::instance();
    Valores v;
    for (size_t i = 0; i < ficha.campos.size(); ++i)
        v.emplace_back(&(b.*(ficha.campos[i])), i < size_t(valores.size()) ? valores[qsizetype(i)] : QString());
    return GuardarFila(b.*(ficha.tabla), id, v);
}
