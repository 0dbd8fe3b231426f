#pragma once
// The runner that ShowModal calls in place of waiting (Form::setModalRunner),
// to put it back after replacing it for a while; empty when none is set.
#include <functional>

class Form;

std::function<void(Form&)> modalRunnerInUse();
