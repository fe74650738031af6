# The sign-in benchmark is a Windows program (sign_in_bench.exe, built with the win preset);
# run_sign_in_bench.sh runs it against the stand-in service.
