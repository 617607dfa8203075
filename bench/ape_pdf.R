# The peer for the figure benchmarks: ape draws the tree as PDF on a page
# of the given inches.
#   Rscript bench/ape_pdf.R TREE OUT.pdf WIDTH HEIGHT
args <- commandArgs(TRUE)
library(ape)
t <- read.tree(args[1])
pdf(args[2], width = as.numeric(args[3]), height = as.numeric(args[4]))
par(mar = c(0, 0, 0, 0))
plot(t, cex = 0.7)
invisible(dev.off())
