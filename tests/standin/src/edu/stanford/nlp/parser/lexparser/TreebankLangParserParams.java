// test scaffolding: a stand-in for the Stanford Parser, never shipped as a parser.
//
// The encoding a model reads texts in and writes its output in.
package edu.stanford.nlp.parser.lexparser;

public class TreebankLangParserParams {
  String inputEncoding;
  String outputEncoding;

  TreebankLangParserParams(String encoding) {
    inputEncoding = encoding;
    outputEncoding = encoding;
  }

  public String getInputEncoding() {
    return inputEncoding;
  }

  public void setInputEncoding(String encoding) {
    inputEncoding = encoding;
  }

  public void setOutputEncoding(String encoding) {
    outputEncoding = encoding;
  }
}
