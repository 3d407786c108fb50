\name{report}
\alias{report}
\alias{report.ratemark_study}
\alias{methods}
\title{The classic report and the methods paragraph of a study}
\description{
\code{report} gives the classic report of the study, as \code{ratemark-cli} writes it into
\file{RATEMARK_OUT.txt}: each pair's cross table with Cohen's kappa and Scott's pi, and their
summary over all pairs. \code{methods} gives a methods paragraph for a paper with its
references, as \code{ratemark-cli --methods LANG --methods-format FORMAT} writes it. Called
with anything but a study, \code{methods} is \code{\link[utils]{methods}}.
}
\usage{
report(x, ...)
\method{report}{ratemark_study}(x, ...)
methods(x, ...)
}
\arguments{
  \item{x}{a study made by \code{\link{agree}}; for \code{methods}, anything else is handed to
    \code{\link[utils]{methods}} with the other arguments.}
  \item{...}{for \code{methods} of a study: \code{lang}, \code{"en"} (default) or
    \code{"de"}, and \code{format}, \code{"plain"} (default), \code{"markdown"} or
    \code{"latex"}. Unused by \code{report}.}
}
\value{
One string (UTF-8) each. Both need the engine's part of the study, which a study saved with
\code{saveRDS} and loaded again no longer holds: compute it again then.
}
\examples{
codes <- data.frame(unit = rep(1:6, each = 2), coder = rep(c("A", "B"), 6),
                    code = c(1, 1, 2, 2, 1, 2, 2, 2, 3, 3, 1, 1))
study <- agree(codes, bootstrap = 500)
cat(report(study))
cat(methods(study, lang = "en", format = "markdown"))
}
