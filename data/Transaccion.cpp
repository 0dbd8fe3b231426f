#include "data/Transaccion.h"

#include "data/frmBases.h"

Transaccion::Transaccion() : Transaccion(frmBases::instance()) {}

Transaccion::Transaccion(frmBases& bases) : m_bases(bases)
{
    m_bases.BeginTrans();
}

Transaccion::~Transaccion()
{
    if (m_confirmada)
        return;
    try {
        m_bases.Rollback();
    } catch (...) {
        // The error that left the scope is the one the caller reports.
    }
}

void Transaccion::Confirmar()
{
    m_bases.CommitTrans();
    m_confirmada = true;
}
