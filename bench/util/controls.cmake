# The GIF block walker of the picture control.
kelvara_add_bench(gif_frames_bench zoutil_gif)
