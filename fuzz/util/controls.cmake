# The GIF block walker of the picture control.
kelvara_add_fuzzer(gif_frames_fuzz zoutil_gif)
