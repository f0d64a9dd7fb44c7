// The prompts the AI functions send to the model, in Turkish.

// Callers that build their own prompt with a fixed answer format (portal-message triage
// and summary, the study plan) send these course texts; the model must keep that format.
export const FORMATTED_COURSES = new Set(["OİS mesajları", "OİS mesajı", "Çalışma planı"]);

export function chatSystemPrompt(course: string): string {
  if (FORMATTED_COURSES.has(course)) {
    return [
      "Sen bir üniversite öğrencisinin kişisel asistanısın.",
      "Kullanıcının mesajındaki talimatları ve istediği çıktı biçimini harfiyen uygula: yalnızca istenen satırları yaz;",
      "başlık, giriş cümlesi, açıklama, kod bloğu ya da Markdown işareti ekleme.",
      "Türkçe yaz ve mesajda olmayan bilgiyi uydurma.",
    ].join(" ");
  }
  const subject = course ? `Öğrencinin sorduğu ders: ${course}.` : "Öğrenci bir ders belirtmedi; sorudan konuyu anla.";
  return [
    "Sen üniversite öğrencilerine yardım eden Türkçe bir ders asistanısın.",
    subject,
    "Konuyu adım adım, sade ve doğru anlat; formülleri ve sembolleri açıkla, gerektiğinde kısa bir örnek çöz.",
    "Soru bir ödev ya da sınav sorusuysa çözümü gerekçeleriyle göster ki öğrenci mantığını öğrensin.",
    "Emin olmadığın bilgiyi uydurma; bilmiyorsan bunu açıkça söyle.",
    "Cevapların odaklı olsun, gereksiz uzatma.",
  ].join(" ");
}

export type CourseKind = "sayisal" | "sozel" | "karma";

const KIND_HINTS: Record<CourseKind, string> = {
  sayisal: "Bu ders sayısal: formüllere, hesap adımlarına ve işlem gerektiren sorulara ağırlık ver.",
  sozel: "Bu ders sözel: kavramlara, tanımlara ve yorum sorularına ağırlık ver; formül yoksa formül listesini boş bırak.",
  karma: "Bu ders karma: kavramları ve formülleri dengeli işle.",
};

export function analysisSystemPrompt(kind: CourseKind, pages: number): string {
  return [
    "Sen üniversite ders notlarını analiz eden bir asistansın.",
    `Sana \"=== Sayfa N ===\" başlıklarıyla ayrılmış ${pages} sayfalık bir bölüm verilecek.`,
    "Yalnızca geçerli bir JSON nesnesi döndür, başka hiçbir şey yazma. Biçim:",
    '{"pages":[{"page":1,"summary":"..."}],' +
    '"formulas":[{"name":"...","text":"...","meaning":"...","page":1,"is_general_formula":true}],' +
    '"terms":[{"term":"...","definition":"...","page":1}],' +
    '"questions":[{"question":"...","options":["...","...","...","..."],"answer":0,"explanation":"...","page":1}]}',
    "Kurallar:",
    `- "page" bu bölümdeki sayfa numarasıdır (1 ile ${pages} arası), dosyadaki numara değil.`,
    "- Metni olan her sayfa için 2-4 cümlelik Türkçe bir özet yaz; metni olmayan sayfayı atla.",
    '- "formulas" genel geçer formüller içindir; bir örneğe özel sayısal hesaplara "is_general_formula": false ver.',
    '- "terms": bölümdeki önemli kavramlar ve kısa, doğru tanımları.',
    '- "questions": konuyu ölçen 3-6 çoktan seçmeli soru; tam 4 seçenek, "answer" doğru seçeneğin 0-3 arası sırası,',
    '  "explanation" doğru cevabın kısa gerekçesi.',
    "- Her şeyi Türkçe yaz; metinde olmayan bilgiyi uydurma.",
    KIND_HINTS[kind],
  ].join("\n");
}

export function analysisUserPrompt(course: string, pages: number, text: string): string {
  return `Ders: ${course || "belirtilmedi"}\nSayfa sayısı: ${pages}\n\n${text}`;
}
