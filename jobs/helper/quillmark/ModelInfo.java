// Tells what a parser model is, from the model itself rather than its file name, since users train
// their own: its language, whether it gives typed dependencies, the text encoding it reads when
// none is named, and whether it needs the matrix library EJML.
//
//   quillmark.ModelInfo PARSER_ARCHIVE EJML_ARCHIVE MODEL
//
// The answer goes to standard output, one "name value" line each:
//   language-pack edu.stanford.nlp.trees.international.negra.NegraPennLanguagePack
//   language German
//   typed-dependencies no
//   encoding ISO-8859-1
//   needs-ejml no
// When the model cannot be read, the exit status is 1 and the last line is "problem <reason>",
// after "needs-ejml yes" when what was missing is EJML.
//
// The archives are loaded by a class loader of this program's own, which notes whether loading
// the model needed a class of EJML. An EJML archive that does not exist is left out; a model that
// needs it then cannot be loaded, and that is the answer.
package quillmark;

import java.io.File;
import java.io.PrintStream;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

public final class ModelInfo {
  private static final String PARSER = "edu.stanford.nlp.parser.lexparser.LexicalizedParser";
  private static final String EJML = "org.ejml.";

  // The language packs of the parser's own models.
  private static final String[][] LANGUAGES = {
      {"PennTreebankLanguagePack", "English"},
      {"ChineseTreebankLanguagePack", "Chinese"},
      {"NegraPennLanguagePack", "German"},
      {"TueBaDZLanguagePack", "German"},
      {"FrenchTreebankLanguagePack", "French"},
      {"SpanishTreebankLanguagePack", "Spanish"},
      {"ArabicTreebankLanguagePack", "Arabic"},
      {"HebrewTreebankLanguagePack", "Hebrew"},
  };

  // Notes whether any class of EJML was asked for.
  private static final class Loader extends URLClassLoader {
    volatile boolean ejml;

    Loader(URL[] archives) {
      super(archives, ModelInfo.class.getClassLoader());
    }

    @Override
    protected Class<?> loadClass(String name, boolean resolve) throws ClassNotFoundException {
      if (name.startsWith(EJML))
        ejml = true;
      return super.loadClass(name, resolve);
    }
  }

  public static void main(String[] args) throws Exception {
    final PrintStream out = new PrintStream(System.out, true, StandardCharsets.UTF_8);
    if (args.length != 3) {
      out.println("problem usage: quillmark.ModelInfo PARSER_ARCHIVE EJML_ARCHIVE MODEL");
      System.exit(1);
    }
    final List<URL> archives = new ArrayList<>();
    archives.add(new File(args[0]).toURI().toURL());
    if (new File(args[1]).isFile())
      archives.add(new File(args[1]).toURI().toURL());
    final Loader loader = new Loader(archives.toArray(new URL[0]));
    try {
      final Class<?> parserClass = Class.forName(PARSER, true, loader);
      final Object parser = parserClass.getMethod("loadModel", String.class, String[].class)
                                .invoke(null, args[2], new String[0]);
      final Object pack = parserClass.getMethod("treebankLanguagePack").invoke(parser);
      final Object params = parserClass.getMethod("getTLPParams").invoke(parser);
      final boolean typed = (Boolean) call(pack, "supportsGrammaticalStructures");
      final String encoding = (String) call(params, "getInputEncoding");
      final String packName = pack.getClass().getName();
      out.println("language-pack " + packName);
      out.println("language " + language(pack.getClass().getSimpleName()));
      out.println("typed-dependencies " + (typed ? "yes" : "no"));
      out.println("encoding " + canonical(encoding));
      out.println("needs-ejml " + (loader.ejml ? "yes" : "no"));
    } catch (Throwable failure) {
      Throwable cause = failure;
      while (cause.getCause() != null) cause = cause.getCause();
      String reason = cause.toString();
      // A model read without EJML fails on one of its classes: as a class the model's own data
      // names (ClassNotFoundException, so on Java 11), or as one the parser's code needs.
      if (loader.ejml || reason.contains("org/ejml/"))
        out.println("needs-ejml yes");
      out.println("problem " + reason.replace('\n', ' ').replace('\r', ' '));
      System.exit(1);
    }
  }

  private static Object call(Object target, String method) throws Exception {
    return target.getClass().getMethod(method).invoke(target);
  }

  private static String language(String pack) {
    for (String[] known : LANGUAGES)
      if (known[0].equals(pack))
        return known[1];
    return pack;
  }

  // The name Java knows the encoding by, as the program's choices name it.
  private static String canonical(String encoding) {
    try {
      return Charset.forName(encoding).name();
    } catch (RuntimeException unknown) {
      return encoding;
    }
  }
}
