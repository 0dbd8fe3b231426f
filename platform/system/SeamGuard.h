#pragma once
// A global test seam set for the life of an object: the constructor sets it,
// the destructor gives back what it replaced, however the test ends (an
// assertion that returns early, an exception), so no seam outlives its test
// and leaks into the next one.
//
//   SeamGuard reloj(Clock::setFixed, QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
//   SeamGuard ajustes(Settings::setFileOverride, carpeta.filePath("corvo.ini"));
//   SeamGuard gancho(OpArchivo::setGancho, [&](OpArchivo::Op op, const QString&) { ... });
//
// restore() gives it back before the scope ends, where the rest of a test
// runs without it. Without `antes` the seam goes back to its empty value (no
// hook, the real clock, the user's settings). Where the test main installs a
// seam of its own (a modal window or a file dialog that no test expected
// fails the test), pass the one in use, so it is that one that comes back:
//
//   SeamGuard modal(Form::setModalRunner, [](Form& f) { ... }, modalRunnerInUse());
//
// A plain variable that serves as a seam (a static std::function member) has
// VariableGuard, which puts the variable's old value back:
//
//   VariableGuard respaldo(frmPrincipal::MostrarRespaldo, [&](QWidget*) { ++abiertas; });
#include <functional>
#include <type_traits>
#include <utility>

template <class T>
class SeamGuard {
public:
    // (T is the setter's: the deduction guides below give it)
    template <class Set>
    SeamGuard(Set set, std::type_identity_t<T> value, std::type_identity_t<T> antes = T())
        : m_set(std::move(set)), m_antes(std::move(antes))
    {
        m_set(std::move(value));
    }
    ~SeamGuard() { restore(); }
    SeamGuard(const SeamGuard&) = delete;
    SeamGuard& operator=(const SeamGuard&) = delete;

    // Gives the seam back now (the rest of the test runs without it); once.
    void restore()
    {
        if (m_set)
            std::exchange(m_set, nullptr)(std::move(m_antes));
    }

private:
    std::function<void(T)> m_set;
    T m_antes;
};

// The seam's type is the setter's parameter, whatever the value given.
template <class R, class T, class V>
SeamGuard(R (*)(T), V&&) -> SeamGuard<std::remove_cvref_t<T>>;
template <class R, class T, class V, class A>
SeamGuard(R (*)(T), V&&, A&&) -> SeamGuard<std::remove_cvref_t<T>>;

template <class T>
class VariableGuard {
public:
    template <class V>
    VariableGuard(std::type_identity_t<T>& variable, V&& value) : m_variable(variable), m_antes(std::exchange(variable, std::forward<V>(value)))
    {
    }
    ~VariableGuard() { m_variable = std::move(m_antes); }
    VariableGuard(const VariableGuard&) = delete;
    VariableGuard& operator=(const VariableGuard&) = delete;

private:
    T& m_variable;
    T m_antes;
};

template <class T, class V>
VariableGuard(T&, V&&) -> VariableGuard<T>;
