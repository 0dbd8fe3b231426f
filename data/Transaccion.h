#pragma once
// One business act, one transaction over every database file: rolled back
// unless confirmed.
//
//   try {
//       Transaccion t;                       // BeginTrans
//       ... AddNew, bound fields, Refresh, stock rows ...
//       t.Confirmar();                       // CommitTrans: stored, all of it
//   } catch (const RuntimeError& e) {
//       // the destructor has rolled back: nothing of the act was stored
//       MsgBox("No se pudo ...\n" + e.Description(), vbCritical);
//   }
//
// Leaving the scope without Confirmar (an error, an early return) rolls the
// act back; the rollback also forgets the pending rows of every record set.
// A failing commit throws from Confirmar and is rolled back the same way.
// Transactions nest (save points), so an act may run inside another.
class frmBases;

class Transaccion {
public:
    Transaccion();                       // over frmBases::instance()
    explicit Transaccion(frmBases& bases);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    void Confirmar();
    bool Confirmada() const { return m_confirmada; }

private:
    frmBases& m_bases;
    bool m_confirmada = false;
};
