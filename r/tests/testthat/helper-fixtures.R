# Three coders, eight units, gaps and disagreements; units named by text and met out of order in
# the long form, so that the order of first appearance matters.
fixture_wide <- function() {
  data.frame(
    unit = c("u7", "u2", "u9", "u1", "u5", "u3", "u8", "u4"),
    A = c(1L, 2L, 3L, 1L, 2L, 3L, 1L, 2L),
    B = c(1L, 2L, 3L, 2L, NA, 3L, 1L, 2L),
    C = c(1L, 3L, 3L, 1L, 2L, NA, 2L, 2L),
    stringsAsFactors = FALSE
  )
}

fixture_long <- function() {
  wide <- fixture_wide()
  long <- data.frame(
    unit = rep(wide$unit, times = 3),
    coder = rep(c("A", "B", "C"), each = nrow(wide)),
    code = c(wide$A, wide$B, wide$C),
    stringsAsFactors = FALSE
  )
  long[!is.na(long$code), ]
}

# The command line's output for a file, as bytes; skipped where no command line is named.
cli_output <- function(path, ...) {
  cli <- Sys.getenv("RATEMARK_CLI")
  skip_if(cli == "" || !file.exists(cli), "RATEMARK_CLI names no ratemark-cli")
  out <- tempfile()
  status <- system2(cli, c(..., shQuote(path)), stdout = out, stderr = FALSE)
  expect_equal(status, 0L)
  readBin(out, "raw", n = file.size(out))
}

json_bytes <- function(study) charToRaw(enc2utf8(as_json(study)))
