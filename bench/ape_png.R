# The peer for the figure benchmarks: ape draws the tree as PNG at the
# given pixel size (150 dpi, names at 0.7 of its text size).
#   Rscript bench/ape_png.R TREE OUT.png WIDTH HEIGHT
args <- commandArgs(TRUE)
library(ape)
t <- read.tree(args[1])
w <- as.integer(args[3]); h <- as.integer(args[4])
png(args[2], width = w, height = h, res = 150, type = "cairo")
par(mar = c(0, 0, 0, 0))
plot(t, cex = 0.7)
invisible(dev.off())
