/*
 * Turns one tweak action into at most one runner call, chosen by its invocation's Via. The
 * listener is wrapped so that a non-zero exit status is judged against the action's table.
 */
#include "changes/run_action.h"

#include "changes/cleanup_steps.h"

namespace kro {

void run_action(const TweakAction& action, bool e, CommandRunner& runner,
                const Completion& done_as_run) {
    // The runner knows exit statuses only; what a status means is the table's.
    Completion done;
    if (done_as_run) {
        done = [action, done_as_run](Outcome o) {
            // A non-zero status from a command that started and did not time out gets
            // is_success_status's verdict. Zero and not-started outcomes pass unchanged.
            if (o.started && !o.timed_out && o.exit_status != 0)
                o.success_status = is_success_status(action, o.exit_status);
            done_as_run(o);
        };
    }
    const auto report = [&done](Outcome o) {
        if (done) done(o);
    };
    const std::optional<Invocation> call = invocation(action, e);
    // No invocation for this flag: the outcome is reported at once, on the caller's thread, as a
    // clean exit.
    if (!call) {
        report(Outcome::exited(0));
        return;
    }
    switch (call->via) {
        case Via::reg_command:
            runner.run_reg_command(call->command, call->enable, done);
            return;
        case Via::cmd:
            runner.run_cmd(call->command, done);
            return;
        case Via::launch_hidden:
            try {
                runner.launch_hidden(call->command, call->input, done);
            } catch (...) {
                // Only launch_hidden failures can be tolerated; the other Vias let a throw
                // through.
                if (!action.tolerate_start_failure) throw;
                report(Outcome::not_started());
            }
            return;
        case Via::in_process:
            runner.run_in_process(call->command, cleanup_work(action.step), done);
            return;
    }
}

}  // namespace kro
