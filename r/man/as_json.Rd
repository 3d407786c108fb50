\name{as_json}
\alias{as_json}
\alias{as_json.ratemark_study}
\alias{print.ratemark_study}
\title{A study as the command line's JSON, and its printed table}
\description{
\code{as_json} gives the study's figures as the JSON of \code{ratemark-cli --format json},
byte for byte (format "ratemark-analysis", version 1). \code{print} shows the study's figures.
}
\usage{
as_json(x, ...)
\method{as_json}{ratemark_study}(x, ...)
\method{print}{ratemark_study}(x, ...)
}
\arguments{
  \item{x}{a study made by \code{\link{agree}}.}
  \item{...}{passed on to \code{print.data.frame} by \code{print}; unused by \code{as_json}.}
}
\value{
\code{as_json}: one string of UTF-8 JSON. \code{print}: \code{x}, invisibly.
}
\examples{
codes <- data.frame(unit = rep(1:4, each = 2), coder = rep(c("A", "B"), 4),
                    code = c(1, 1, 2, 2, 1, 2, 2, 2))
json <- as_json(agree(codes, bootstrap = 0))
substr(json, 1, 60)
}
